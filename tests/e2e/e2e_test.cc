// Runs the built tool on fixture containers and compares standard output,
// standard error and the exit code byte for byte.
#include <gtest/gtest.h>

#include "e2e/demo_reports.h"
#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using e2e::Banner;
using e2e::Help;

// Standard output for demo.gcm, after the banner, begins with the image count and then either this
// list header or the extract header. "{cwd}" is filled in by e2e::Expected.
const char kDemoCount[] = "This image file contains 4 GCM image(s).\n\n";
const char kListHeader[] = "Selected file: \"demo.gcm\".\n\n";
const char kExtractHeader[] = "Selected file: \"demo.gcm\".\nOutput dir: \"{cwd}\"\n\n";

// One invocation: its arguments, the exact standard output after the banner, the exit code, and
// the standard error.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string out;  // after the banner; "{cwd}" stands for the working directory
  int exit_code;
  // An empty expectation means nothing may be written to standard error.
  std::string err = "";
  // Standard error holds the error report, in the console's code page on
  // Windows; else warnings, in UTF-8 like the titles they name.
  bool err_is_report = true;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::string InvalidSwitch(const std::string& argument) {
  // The argument is echoed as typed, so "-List" appears with its capitals.
  return "Error: Invalid switch (" + argument +
         "). Stop.\nPlease use the -help switch to get help.\n\n";
}

std::string OutOfRange(const std::string& number) {
  // The count and the extract header come first, so the container is read before the number is
  // checked. The number is printed in decimal, so "$A" appears as 10.
  return std::string(kDemoCount) + kExtractHeader + "Error: GCM #" + number +
         " doesn't exists. Stop.\n";
}

std::vector<Case> CommandLineCases() {
  const std::string help = Help();
  // The full listing of demo.gcm, shared by two cases.
  const std::string list = std::string(kDemoCount) + kListHeader + e2e::DemoList() + e2e::kDoneLine;
  // The exit codes seen in these cases are 0 for success, 255 for command-line and path errors, 2
  // for a container that is not multiboot or a missing image number, 1 for an I/O error, and 3
  // when an image is damaged or cut short.
  return {
      {"NoArgumentsShowsHelp", {}, help, 255},
      {"DashH", {"-h"}, help, 0},
      {"HelpIgnoresTheRest", {"-help", "nothing.gcm", "/nowhere"}, help, 0},
      {"UnknownSwitch", {"-List", "demo.gcm"}, InvalidSwitch("-List"), 255},
      {"List", {"-l", "demo.gcm"}, list, 0},
      {"ListIgnoresExtraArguments", {"-l", "demo.gcm", "/nowhere", "more"}, list, 0},
      {"NumberMissing", {"-e"}, "Error: Invalid GCM number. ().\n", 255},
      {"NumberZero", {"-e", "0", "demo.gcm"}, OutOfRange("0"), 2},
      {"NumberOneTooMany", {"-e", "5", "demo.gcm"}, OutOfRange("5"), 2},
      {"NumberDollarHex", {"-e", "$A", "demo.gcm"}, OutOfRange("10"), 2},
      {"FileMissingArgument", {"-l"}, "Error: File \"\" not found. Stop.\n", 255},
      {"FileIsDirectory", {"-l", "subdir"}, "Error: File \"subdir\" not found. Stop.\n", 255},
      {"FileMissing", {"-a", "missing.gcm"}, "Error: File \"missing.gcm\" not found. Stop.\n", 255},
      {"FileWildcardIsNoWildcard",
       {"-l", "demo.*"},
       "Error: File \"demo.*\" not found. Stop.\n",
       255},
      {"DirectoryMissing",
       {"-a", "demo.gcm", "nodir"},
       "Error: Directory \"{cwd}{sep}nodir\" not found. Stop.\n",
       255},
      {"DirectoryIsAFile",
       {"-e", "1", "demo.gcm", "plain.bin"},
       "Error: Directory \"{cwd}{sep}plain.bin\" not found. Stop.\n",
       255},
      {"NotMultiboot", {"-l", "plain.bin"}, "Error: This isn't a valid multiboot image.\n", 2},
      {"LowerCaseMagic", {"-a", "lower.gcm"}, "Error: This isn't a valid multiboot image.\n", 2},
      {"EmptyContainerList",
       {"-l", "empty.gcm"},
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\n\n" +
           std::string(e2e::kDoneLine),
       0},
      {"EmptyContainerExtractAll",
       {"-a", "empty.gcm"},
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\nOutput dir: "
       "\"{cwd}\"\n\n" +
           std::string(e2e::kDoneLine),
       0},
      {"EmptyContainerExtractOne",
       {"-e", "1", "empty.gcm"},
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\nOutput dir: "
       "\"{cwd}\"\n\n"
       "Error: GCM #1 doesn't exists. Stop.\n",
       2},
      {"SevenByteFile",
       {"-l", "seven.bin"},
       "",
       1,
       e2e::IoErrorReport("Lecture au-delà de la fin de fichier")},
      // A table or an image that the container cuts short costs what it
      // lacks, and the run ends with damage.
      {"TableRunsToTheEnd",
       {"-l", "endless.gcm"},
       "This image file contains 1 GCM image(s).\n\nSelected file: \"endless.gcm\".\n\n" +
           std::string(e2e::kDoneLine),
       3,
       "Warning: the image table is cut short by the end of the container after 1 entries.\n"
       "Warning: GCM #1 cannot be read: Lecture au-delà de la fin de fichier.\n",
       false},
      {"LongHelp", {"--HELP", "ignored"}, help + e2e::MoreCommands(), 0},
      {"DoubleDashIsNoSwitch", {"--l", "demo.gcm"}, InvalidSwitch("--l"), 255},
      {"TestEveryImage",
       {"-t", "demo.gcm"},
       std::string(kDemoCount) + kListHeader +
           "#1 ZOLVANE DEMO ADVENTURE: OK\n#2 Puzzle Demo: Part 2?: OK\n#3 : OK\n"
           "#4 Puzzle Demo: Part 2?: OK\n\n4 image(s) tested, 0 damaged.\n",
       0},
      {"BriefList",
       {"-l", "--brief", "demo.gcm"},
       std::string(kDemoCount) + kListHeader +
           "#1  GZVE01  E  disc 1  rev 0  169545  ZOLVANE DEMO ADVENTURE\n"
           "#2  GZPE01  E  disc 1  rev 0  35768  Puzzle Demo: Part 2?\n"
           "#3  GZEE01  E  disc 1  rev 0  16908  \n"
           "#4  GZPE01  E  disc 1  rev 0  35768  Puzzle Demo: Part 2?\n\n" +
           e2e::kDoneLine,
       0},
      {"TestNotMultiboot", {"-t", "plain.bin"}, "Error: This isn't a valid multiboot image.\n", 2},
      // A disc image where a container belongs: with an option word, a note
      // says what it is.
      {"DiscImage", {"-l", "disc.iso"}, "Error: This isn't a valid multiboot image.\n", 2},
      {"DiscImageWithAnOption",
       {"-l", "--brief", "disc.iso"},
       "Error: This isn't a valid multiboot image.\n",
       2,
       "Note: \"disc.iso\" is a GameCube disc image (GZVE01), not a multiboot container.\n",
       false},
      {"DiscImageAmongContainers",
       {"-l", "--", "disc.iso", "empty.gcm"},
       "Selected file: \"disc.iso\".\nError: This isn't a valid multiboot image.\n\n"
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\n\n\n"
       "Summary: 0 image(s) in 2 container(s).\n",
       2,
       "Note: \"disc.iso\" is a GameCube disc image (GZVE01), not a multiboot container.\n",
       false},
      // With an option word, warnings speak English, and an image that is
      // not whole brings the summary, also over one container.
      {"ImageHeaderCutWithAnOption",
       {"-l", "--", "cut.gcm"},
       "This image file contains 1 GCM image(s).\n\nSelected file: \"cut.gcm\".\n\n\n"
       "Summary: 1 image(s) in 1 container(s): 1 unreadable.\n  cut.gcm #1: unreadable\n" +
           std::string(e2e::kDoneLine),
       3,
       "Warning: GCM #1 cannot be read: read past the end of the file.\n",
       false},
      // A brief listing of a damaged image says why it ends with 3.
      {"BriefListOfADamagedImage",
       {"-l", "--scan", "--map", "bad.map", "--brief", "demo.gcm"},
       "This image file contains 3 GCM image(s).\n\n" + std::string(kListHeader) +
           "#1  GZVE01  E  disc 1  rev 0  169545  ZOLVANE DEMO ADVENTURE\n"
           "#2  GZPE01  E  disc 1  rev 0  35768  Puzzle Demo: Part 2?\n"
           "#3  GZEE01  E  disc 1  rev 0  16908  \n\n\n"
           "Summary: 3 image(s) in 1 container(s): 2 whole, 1 damaged.\n"
           "  demo.gcm #1 GZVE01 \"ZOLVANE DEMO ADVENTURE\": damaged\n" +
           e2e::kDoneLine,
       3,
       "",
       false},
      {"ImageHeaderCut",
       {"-l", "cut.gcm"},
       "This image file contains 1 GCM image(s).\n\nSelected file: \"cut.gcm\".\n\n" +
           std::string(e2e::kDoneLine),
       3,
       "Warning: GCM #1 cannot be read: Lecture au-delà de la fin de fichier.\n",
       false},
  };
}

// Every case reads the same set of files, so they are written once for the whole suite. The
// directory is held through a static pointer because the suite hooks are static.
class CommandLineTest : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new e2e::TempDir();
    fixture::DemoContainer().WriteTo(dir_->Path("demo.gcm"));
    fixture::Container().WriteTo(dir_->Path("empty.gcm"));
    // A magic in lower case must be rejected just like an unrelated file.
    fixture::Container().WithMagic("cobramb1").WriteTo(dir_->Path("lower.gcm"));
    // One table entry with no end marker, cut at 72 bytes, so the table reaches the end of the
    // container. This gives the "after 1 entries" warning.
    fixture::Container().AddTableEntry(0x8000).WithoutTableEnd().TruncatedTo(72).WriteTo(
        dir_->Path("endless.gcm"));
    // Only 0x400 bytes of the image at 0x8000 remain, so the image header itself is cut.
    fixture::Container()
        .AddImage(0x8000, fixture::BuildGcm({}).bytes)
        .TruncatedTo(0x8400)
        .WriteTo(dir_->Path("cut.gcm"));
    e2e::WriteFile(dir_->Path("plain.bin"), std::string(100, 'x'));
    // A bare image with no files, given where a container is expected.
    const fixture::Bytes disc = fixture::BuildGcm({}).bytes;
    e2e::WriteFile(dir_->Path("disc.iso"), std::string(disc.begin(), disc.end()));
    // Seven bytes: reading it fails with the I/O error report and exit code 1.
    e2e::WriteFile(dir_->Path("seven.bin"), "COBRAMB");
    // A bad sector inside the first image's files.
    e2e::WriteFile(dir_->Path("bad.map"),
                   "0 +\n0 0x20000 +\n0x20000 0x800 -\n0x20800 0x100000 +\n");
    // Used to check that a directory given as the container file is reported as not found.
    e2e::MakeDirectory(dir_->Path("subdir"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static e2e::TempDir* dir_;
};

e2e::TempDir* CommandLineTest::dir_ = nullptr;

TEST_P(CommandLineTest, PrintsExactlyWhatItShould) {
  const Case& c = GetParam();
  // Windows expands a pattern where a container is expected.
  if (e2e::TargetIsWindows() && std::string(c.name) == "FileWildcardIsNoWildcard") GTEST_SKIP();
  // The tool runs inside the suite's directory, so relative names such as "demo.gcm" resolve
  // there.
  ToolRun run = RunTool(c.args, dir_->Root());
  // Every screen begins with the banner, which is prepended here rather than in each case.
  EXPECT_EQ(run.out, e2e::Expected(Banner() + c.out, dir_->Root()));
  // The code address is masked in standard error before comparison. An error report is compared
  // with the report form, and warnings and notes with the plain form.
  EXPECT_EQ(e2e::MaskCodeAddress(run.err), c.err_is_report
                                               ? e2e::ExpectedReport(c.err, dir_->Root())
                                               : e2e::Expected(c.err, dir_->Root()));
  EXPECT_EQ(run.exit_code, c.exit_code);
}

// Each case is named after its name field, so names must stay unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Screens, CommandLineTest, testing::ValuesIn(CommandLineCases()),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return param_info.param.name;
                         });

// Both spellings must print only the version line, with no banner, and exit with 0.
TEST(VersionTest, IsOneLineWithoutTheBanner) {
  e2e::TempDir dir;
  for (const char* argument : {"--version", "--VERSION"}) {
    ToolRun run = RunTool({argument}, dir.Root());
    EXPECT_EQ(run.out, e2e::Expected("zolvane 1.0\n", dir.Root()));
    EXPECT_EQ(run.exit_code, 0);
  }
}

// The lower-case run is the reference, so a failure there stops the test before the comparisons.
// The other spellings are tried with the value both as a separate word and after "=".
TEST(OptionValueTest, FormatAndLayoutAreReadWithoutRegardToCase) {
  e2e::TempDir dir;
  fixture::DemoContainer().WriteTo(dir.Path("demo.gcm"));
  const ToolRun lower =
      RunTool({"-j", "demo.gcm", "--format", "rvz", "--layout", "library"}, dir.Root());
  ASSERT_EQ(lower.exit_code, 0) << lower.err;
  for (const std::vector<std::string>& values :
       {std::vector<std::string>{"--format", "RVZ", "--layout", "Library"},
        std::vector<std::string>{"--format=Rvz", "--layout=LIBRARY"}}) {
    std::vector<std::string> args = {"-j", "demo.gcm"};
    args.insert(args.end(), values.begin(), values.end());
    const ToolRun run = RunTool(args, dir.Root());
    EXPECT_EQ(run.out, lower.out) << values[0];
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
}

// Each redirection runs in the shell before the tool and breaks its standard output. The help
// screen must then end with the I/O error report carrying the given code, and with exit code 1.
TEST(StandardOutputTest, AnUnusableStandardOutputEndsTheRunWithTheReport) {
  const struct {
    const char* redirection;
    const char* code;
  } cases[] = {
      {"exec >&-;", "105"},         // closed
      {"exec >/dev/full;", "112"},  // every write fails: the device is full
  };
  e2e::TempDir dir;
  for (const auto& c : cases) {
    ToolRun run = RunTool({"-h"}, dir.Root(), c.redirection);
    EXPECT_EQ(
        e2e::MaskCodeAddress(run.err),
        e2e::ExpectedReport(e2e::IoErrorReport("Erreur E/S " + std::string(c.code)), dir.Root()))
        << c.redirection;
    EXPECT_EQ(run.exit_code, 1) << c.redirection;
  }
}

}  // namespace
