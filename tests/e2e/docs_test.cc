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

// The section of a source file that starts at the line `marker` + `heading`
// and ends before the next line that starts with `marker`.
std::string Section(const char* file, const std::string& marker, const std::string& heading) {
  // The heading must fill a whole line that is not the file's first, because the search needs a
  // newline before it. The result starts at that newline. When no later line starts with the
  // marker, end is npos and the section runs to the end of the file.
  const std::string text = e2e::ReadFile(std::string(ZOLVANE_SOURCE_DIR "/") + file);
  const std::size_t start = text.find("\n" + marker + heading + "\n");
  EXPECT_NE(start, std::string::npos) << heading;
  const std::size_t end = text.find("\n" + marker, start + 1);
  return text.substr(start, end - start);
}

std::string ReadmeSection(const std::string& heading) {
  // Only "## " lines bound the section, so "### " subsections stay inside it.
  return Section("README.md", "## ", heading);
}

std::string ManSection(const std::string& heading) {
  // Callers pass a heading with a space in its roff quotes, as in "\"EXIT STATUS\"", because the
  // search matches the text after ".SH " character for character.
  return Section("docs/zolvane.1", ".SH ", heading);
}

// The numbers that the lines of `text` give in `row`'s first group.
std::set<int> Numbers(const std::string& text, const std::regex& row) {
  // Only the first match on each line counts, and repeated numbers collapse in the set. For
  // example, a README row "| 3 | damaged |" gives 3.
  std::set<int> numbers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, row)) numbers.insert(std::stoi(match[1]));
  }
  return numbers;
}

std::set<std::string> Switches(const std::string& text) {
  // Without multiline mode, ^ matches only at the start of the text, so a switch must open the
  // text or follow a space or "(". The match stops at the first character that is not a lowercase
  // letter, so "--map=FILE" yields "--map", and the "-empty" in "non-empty" is skipped.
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
  // The text between the first fence and the next, without the 4 characters of "```\n".
  const std::string lines = usage.substr(block + 4, usage.find("```", block + 4) - block - 4);
  e2e::TempDir dir;
  ToolRun help = RunTool({"--help"}, dir.Root());
  // Past the usage line, whose "[X]" and "<multi.gcm>" name no switch.
  const std::string commands = help.out.substr(help.out.find("Commands:"));
  EXPECT_EQ(Switches(lines), Switches(commands));
}

// Each command is chosen so that together they cover the exit codes the tool gives. The test then
// requires that the README table and the man page each list exactly that set, with nothing missing
// and nothing extra.
TEST(DocsTest, TheExitCodesDocumentedAreTheCodesTheToolGives) {
  e2e::TempDir dir;
  fixture::DemoContainer().WriteTo(dir.Path("demo.gcm"));
  fixture::GcmImage image;
  image.root = {fixture::FstNode::File("a.bin", 100000)};
  const fixture::BuiltGcm built = fixture::BuildGcm(image);
  // The single image is cut 10 bytes before the end of its data.
  fixture::Container()
      .AddImage(0x8000, built.bytes)
      .TruncatedTo(0x8000 + built.data_end - 10)
      .WriteTo(dir.Path("cut.gcm"));
  fixture::Container().TruncatedTo(0x42).WriteTo(dir.Path("no_entry.gcm"));
  e2e::WriteFile(dir.Path("plain.bin"), std::string(100, 'x'));
  e2e::WriteFile(dir.Path("seven.bin"), "COBRAMB");
  const std::vector<std::string> commands[] = {
      {"-l", "demo.gcm"},
      {"-l", "seven.bin"},
      {"-l", "plain.bin"},
      {"-e", "9", "demo.gcm"},
      {"-l", "cut.gcm"},
      {"-l", "no_entry.gcm"},
      {"-x"},
      {"-l", "demo.gcm", "--map="},
      {"--version"},
  };
  std::set<int> observed;
  // Because this is a set, a code given by several commands counts once, and the order of the runs
  // does not matter.
  for (const auto& args : commands) observed.insert(RunTool(args, dir.Root()).exit_code);

  EXPECT_EQ(Numbers(ReadmeSection("Exit codes"), std::regex("^\\| ([0-9]+) \\|")), observed);
  // Each documented code stands alone on a ".B" line of the EXIT STATUS section.
  EXPECT_EQ(Numbers(ManSection("\"EXIT STATUS\""), std::regex("^\\.B ([0-9]+)$")), observed);
}

#ifdef ZOLVANE_DISC_FEATURES
TEST(DocsTest, TheManPageNamesEveryJsonMemberTheToolWrites) {
  e2e::TempDir dir;
  fixture::GcmImage image;
  image.root = {fixture::FstNode::File("a.bin", 100000)};
  const fixture::BuiltGcm built = fixture::BuildGcm(image);
  fixture::Container().AddImage(0x8000, built.bytes).WriteTo(dir.Path("one.gcm"));
  // The table ends inside its second entry; the image it names lies past
  // the end.
  fixture::Container().AddImage(0x8000, built.bytes).TruncatedTo(0x46).WriteTo(dir.Path("cut.gcm"));
  // A mapfile whose bad sector lies in a.bin, and a DAT that matches nothing.
  const std::uint64_t bad = (0x8000 + built.data_end - 5000) / 2048 * 2048;
  // The mapfile is in ddrescue's format. Everything before bad is read ("+"), one 2048-byte block
  // at bad failed ("-"), and the rest is read.
  e2e::WriteFile(dir.Path("one.map"), "0 +\n0 " + std::to_string(bad) + " +\n" +
                                          std::to_string(bad) + " 2048 -\n" +
                                          std::to_string(bad + 2048) + " 1000000 +\n");
  e2e::WriteFile(
      dir.Path("none.dat"),
      "<?xml version=\"1.0\"?>\n<datafile><game name=\"g\"><rom name=\"g.iso\" size=\"1\" "
      "crc=\"00000000\" md5=\"00000000000000000000000000000000\" "
      "sha1=\"0000000000000000000000000000000000000000\"/></game></datafile>\n");
  const std::vector<std::string> commands[] = {
      {"-j", "cut.gcm"},
      {"-j", "one.gcm", "--full"},
      {"-j", "one.gcm", "--dat", "none.dat", "--map", "one.map"},
  };
  std::set<std::string> members;
  static const std::regex kMember("\"([a-z0-9_]+)\":");
  for (const auto& args : commands) {
    const std::string out = RunTool(args, dir.Root()).out;
    for (std::sregex_iterator it(out.begin(), out.end(), kMember), end; it != end; ++it) {
      members.insert((*it)[1]);
    }
  }
  // The three runs must reach the branches that write these members; otherwise the man page check
  // below would miss them.
  for (const char* expected : {"table_warning", "readable", "error", "made_whole", "crc32",
                               "dat_match", "damaged_files"}) {
    EXPECT_EQ(members.count(expected), 1u) << expected << " was not written";
  }
  const std::string section = ManSection("JSON");
  for (const std::string& member : members) {
    // The \b anchors require the whole name, so a documented "errors" does not count for "error".
    // Member names hold only [a-z0-9_], so they add no regex syntax.
    EXPECT_TRUE(std::regex_search(section, std::regex("\\b" + member + "\\b"))) << member;
  }
}
#endif

TEST(DocsTest, TheWindowsReadmeNamesEveryOption) {
  e2e::TempDir dir;
  const std::string help = RunTool({"--help"}, dir.Root()).out;
  const std::string readme = e2e::ReadFile(ZOLVANE_SOURCE_DIR "/packaging/windows/README.txt.in");
  // An option line of the help is indented and starts with "--".
  static const std::regex kOption("\n +(--[a-z-]+)");
  const std::string options = help.substr(help.find("Options:"));
  int named = 0;
  for (std::sregex_iterator it(options.begin(), options.end(), kOption), end; it != end; ++it) {
    EXPECT_NE(readme.find((*it)[1]), std::string::npos) << (*it)[1];
    ++named;
  }
  // Fails the test when the pattern finds no option at all, for example after a change to the help
  // layout.
  EXPECT_GT(named, 0);
}

}  // namespace
