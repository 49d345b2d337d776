// The README's usage block and exit-code table against what the tool does,
// so that they cannot drift apart.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

std::string ReadmeSection(const std::string& heading) {
  const std::string readme = e2e::ReadFile(ZOLVANE_SOURCE_DIR "/README.md");
  const std::size_t start = readme.find("\n## " + heading + "\n");
  EXPECT_NE(start, std::string::npos) << heading;
  const std::size_t end = readme.find("\n## ", start + 1);
  return readme.substr(start, end - start);
}

std::set<std::string> Switches(const std::string& text) {
  static const std::regex kSwitch("(^|[ (])(--?[a-z]+)");
  std::set<std::string> switches;
  for (std::sregex_iterator it(text.begin(), text.end(), kSwitch), end; it != end; ++it) {
    switches.insert((*it)[2]);
  }
  return switches;
}

TEST(DocsTest, TheUsageBlockNamesTheSwitchesOfTheHelp) {
  const std::string usage = ReadmeSection("Usage");
  const std::size_t block = usage.find("```\n");
  const std::string lines = usage.substr(block + 4, usage.find("```", block + 4) - block - 4);
  e2e::TempDir dir;
  ToolRun help = RunTool({"--help"}, dir.Root());
  // Past the usage line, whose "[X]" and "<multi.gcm>" name no switch.
  const std::string commands = help.out.substr(help.out.find("Commands:"));
  EXPECT_EQ(Switches(lines), Switches(commands));
}

TEST(DocsTest, TheExitCodeTableListsTheCodesTheToolGives) {
  std::set<int> documented;
  std::istringstream rows(ReadmeSection("Exit codes"));
  static const std::regex kRow("^\\| ([0-9]+) \\|");
  for (std::string row; std::getline(rows, row);) {
    std::smatch match;
    if (std::regex_search(row, match, kRow)) documented.insert(std::stoi(match[1]));
  }

  e2e::TempDir dir;
  fixture::DemoContainer().WriteTo(dir.Path("demo.gcm"));
  fixture::GcmImage image;
  image.root = {fixture::FstNode::File("a.bin", 100000)};
  const fixture::BuiltGcm built = fixture::BuildGcm(image);
  fixture::Container()
      .AddImage(0x8000, built.bytes)
      .TruncatedTo(0x8000 + built.data_end - 10)
      .WriteTo(dir.Path("cut.gcm"));
  e2e::WriteFile(dir.Path("plain.bin"), std::string(100, 'x'));
  e2e::WriteFile(dir.Path("seven.bin"), "COBRAMB");
  const std::vector<std::string> commands[] = {
      {"-l", "demo.gcm"},      {"-l", "seven.bin"}, {"-l", "plain.bin"},
      {"-e", "9", "demo.gcm"}, {"-l", "cut.gcm"},   {"-x"},
      {"--version"},
  };
  std::set<int> observed;
  for (const auto& args : commands) observed.insert(RunTool(args, dir.Root()).exit_code);
  EXPECT_EQ(documented, observed);
}

}  // namespace
