// Patterns where a container is expected: Windows expands them itself (its
// console does not), POSIX leaves that to the shell.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

// A container of one small image.
void WriteContainer(const std::string& path, const std::string& title) {
  fixture::GcmImage image;
  image.title = title;
  image.root = {fixture::FstNode::File("a.bin", 100)};
  fixture::Container().AddImage(0x8000, fixture::BuildGcm(image).bytes).WriteTo(path);
}

// The order in which the tool must handle the containers: names compared
// without regard to case, so "Zelda" comes after "demo" and the accented and
// Japanese names after every ASCII letter.
const std::vector<std::string> kSortedContainers = {
    "demo.gcm", "Zelda.gcm", "\u00DCn\u00EFcode.gcm", "\u30BC\u30EB\u30C0.gcm"};

TEST(WildcardTest, EveryContainerThatAPatternMatchesIsHandledInNameOrder) {
  if (!e2e::TargetIsWindows()) GTEST_SKIP() << "POSIX shells expand patterns themselves";
  e2e::TempDir dir;
  for (std::size_t i = 0; i < kSortedContainers.size(); ++i) {
    WriteContainer(dir.Path(kSortedContainers[i]), "GAME " + std::to_string(i + 1));
  }
  WriteContainer(dir.Path("other.bin"), "NOT MATCHED");
  e2e::MakeDirectory(dir.Path("folder.gcm"));  // a folder is never a match

  ToolRun pattern = RunTool({"-t", "*.gcm"}, dir.Root());
  std::vector<std::string> listed = {"-t"};
  listed.insert(listed.end(), kSortedContainers.begin(), kSortedContainers.end());
  ToolRun explicit_names = RunTool(listed, dir.Root());

  EXPECT_EQ(pattern.out, explicit_names.out);
  EXPECT_EQ(pattern.err, "");
  EXPECT_EQ(pattern.exit_code, 0);
  std::size_t at = 0;
  for (const std::string& name : kSortedContainers) {
    at = pattern.out.find(e2e::Expected("Selected file: \"" + name + "\".\n", dir.Root()), at);
    EXPECT_NE(at, std::string::npos) << name << " missing or out of order in:\n" << pattern.out;
  }
  EXPECT_NE(pattern.out.find("4 image(s) in 4 container(s)"), std::string::npos) << pattern.out;

  // With -a the word after the matches is the directory.
  e2e::MakeDirectory(dir.Path("out"));
  ToolRun extracted = RunTool({"-a", "*.gcm", "out", "--quiet"}, dir.Root());
  EXPECT_EQ(extracted.exit_code, 0) << extracted.out << extracted.err;
  for (int i = 1; i <= 4; ++i) {
    const std::string image = "out/game_" + std::to_string(i) + ".gcm";
    EXPECT_TRUE(std::filesystem::exists(dir.Path(image))) << image << " missing";
  }
}

// The pattern as typed, on every platform: Windows found no match, POSIX no
// file of that name. Where a container is required that is the refusal of a
// missing file; after the containers of -a it is the directory, and -l
// ignores it.
TEST(WildcardTest, APatternMatchingNothingIsTakenAsTyped) {
  e2e::TempDir dir;
  WriteContainer(dir.Path("demo.gcm"), "DEMO");
  const struct {
    std::vector<std::string> args;
    std::string out;  // after the banner
  } cases[] = {
      {{"-t", "nothing*.gcm"}, "Error: File \"nothing*.gcm\" not found. Stop.\n"},
      {{"-l", "nothing?.gcm"}, "Error: File \"nothing?.gcm\" not found. Stop.\n"},
      {{"-t", "demo.gcm", "nothing*.gcm"}, "Error: File \"nothing*.gcm\" not found. Stop.\n"},
      {{"-a", "demo.gcm", "nothing*.gcm"},
       "Error: Directory \"{cwd}{sep}nothing*.gcm\" not found. Stop.\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = RunTool(c.args, dir.Root());
    EXPECT_EQ(run.out, e2e::Expected(e2e::Banner() + c.out, dir.Root())) << c.args[1];
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 255);
  }
  ToolRun listed = RunTool({"-l", "demo.gcm", "nothing*.gcm"}, dir.Root());
  EXPECT_EQ(listed.out, RunTool({"-l", "demo.gcm"}, dir.Root()).out);
  EXPECT_EQ(listed.exit_code, 0);
}

}  // namespace
