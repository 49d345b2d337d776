// Runs the built tool on fixture containers and compares standard output,
// standard error and the exit code byte for byte.
#include <gtest/gtest.h>

#include "e2e/demo_reports.h"
#include "e2e/expected_output.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using e2e::Banner;
using e2e::Help;

const char kDemoCount[] = "This image file contains 4 GCM image(s).\n\n";
const char kListHeader[] = "Selected file: \"demo.gcm\".\n\n";
const char kExtractHeader[] = "Selected file: \"demo.gcm\".\nOutput dir: \"{cwd}\"\n\n";
const char kDone[] = "Woohoo... Everything's done !\n";

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string out;  // after the banner; "{cwd}" stands for the working directory
  int exit_code;
  std::string err = "";
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::string InvalidSwitch(const std::string& argument) {
  return "Error: Invalid switch (" + argument +
         "). Stop.\nPlease use the -help switch to get help.\n\n";
}

std::string OutOfRange(const std::string& number) {
  return std::string(kDemoCount) + kExtractHeader + "Error: GCM #" + number +
         " doesn't exists. Stop.\n";
}

std::string IoErrorReport(const std::string& message) {
  return "Exception EInOutError dans le module {module} dans XXXXXXXX.\n" + message + ".\n\n";
}

std::vector<Case> CommandLineCases() {
  const std::string help = Help();
  const std::string list = std::string(kDemoCount) + kListHeader + e2e::DemoList() + kDone;
  return {
      {"NoArgumentsShowsHelp", {}, help, 255},
      {"DashH", {"-h"}, help, 0},
      {"UpperDashH", {"-H"}, help, 0},
      {"MixedCaseHelpWord", {"-Help"}, help, 0},
      {"SlashHelp", {"/help"}, help, 0},
      {"AnyFirstCharacterHelp", {"xhelp"}, help, 0},
      {"HelpIgnoresTheRest", {"-help", "nothing.gcm", "/nowhere"}, help, 0},
      {"SlashHIsNoHelp", {"/h"}, InvalidSwitch("/h"), 255},
      {"DoubleDashH", {"--h"}, InvalidSwitch("--h"), 255},
      {"OneLetterSwitch", {"l"}, InvalidSwitch("l"), 255},
      {"LoneHyphen", {"-"}, InvalidSwitch("-"), 255},
      {"UnknownSwitch", {"-List", "demo.gcm"}, InvalidSwitch("-List"), 255},
      {"List", {"-l", "demo.gcm"}, list, 0},
      {"SlashList", {"/l", "demo.gcm"}, list, 0},
      {"LetterList", {"xl", "demo.gcm"}, list, 0},
      {"UpperList", {"-L", "demo.gcm"}, list, 0},
      {"ListIgnoresExtraArguments", {"-l", "demo.gcm", "/nowhere", "more"}, list, 0},
      {"NumberMissing", {"-e"}, "Error: Invalid GCM number. ().\n", 255},
      {"NumberNotANumber", {"-e", "abc", "demo.gcm"}, "Error: Invalid GCM number. (abc).\n", 255},
      {"NumberMinusOne", {"-e", "-1", "demo.gcm"}, "Error: Invalid GCM number. (-1).\n", 255},
      {"NumberTrailingSpace", {"-e", "1 ", "demo.gcm"}, "Error: Invalid GCM number. (1 ).\n", 255},
      {"NumberZero", {"-e", "0", "demo.gcm"}, OutOfRange("0"), 0},
      {"NumberNegative", {"-e", "-5", "demo.gcm"}, OutOfRange("-5"), 0},
      {"NumberOneTooMany", {"-e", "5", "demo.gcm"}, OutOfRange("5"), 0},
      {"NumberDollarHex", {"-e", "$A", "demo.gcm"}, OutOfRange("10"), 0},
      {"NumberZeroXHex", {"-e", "0x0A", "demo.gcm"}, OutOfRange("10"), 0},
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
      {"NotMultiboot", {"-l", "plain.bin"}, "Error: This isn't a valid multiboot image.\n", 0},
      {"LowerCaseMagic", {"-a", "lower.gcm"}, "Error: This isn't a valid multiboot image.\n", 0},
      {"EmptyContainerList",
       {"-l", "empty.gcm"},
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\n\n" +
           std::string(kDone),
       0},
      {"EmptyContainerExtractAll",
       {"-a", "empty.gcm"},
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\nOutput dir: "
       "\"{cwd}\"\n\n" +
           std::string(kDone),
       0},
      {"EmptyContainerExtractOne",
       {"-e", "1", "empty.gcm"},
       "This image file contains 0 GCM image(s).\n\nSelected file: \"empty.gcm\".\nOutput dir: "
       "\"{cwd}\"\n\n"
       "Error: GCM #1 doesn't exists. Stop.\n",
       0},
      {"SevenByteFile",
       {"-l", "seven.bin"},
       "",
       1,
       IoErrorReport("Lecture au-delà de la fin de fichier")},
      {"TableRunsToTheEnd",
       {"-l", "endless.gcm"},
       "",
       1,
       IoErrorReport("Lecture au-delà de la fin de fichier")},
      {"ImageHeaderCut",
       {"-l", "cut.gcm"},
       "",
       1,
       IoErrorReport("Lecture au-delà de la fin de fichier")},
  };
}

class CommandLineTest : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new e2e::TempDir();
    fixture::DemoContainer().WriteTo(dir_->Path("demo.gcm"));
    fixture::Container().WriteTo(dir_->Path("empty.gcm"));
    fixture::Container().WithMagic("cobramb1").WriteTo(dir_->Path("lower.gcm"));
    fixture::Container().AddTableEntry(0x8000).WithoutTableEnd().TruncatedTo(72).WriteTo(
        dir_->Path("endless.gcm"));
    fixture::Container()
        .AddImage(0x8000, fixture::BuildGcm({}).bytes)
        .TruncatedTo(0x8400)
        .WriteTo(dir_->Path("cut.gcm"));
    e2e::WriteFile(dir_->Path("plain.bin"), std::string(100, 'x'));
    e2e::WriteFile(dir_->Path("seven.bin"), "COBRAMB");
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
  ToolRun run = RunTool(c.args, dir_->Root());
  EXPECT_EQ(run.out, e2e::Expected(Banner() + c.out, dir_->Root()));
  EXPECT_EQ(e2e::MaskCodeAddress(run.err), e2e::ExpectedReport(c.err, dir_->Root()));
  EXPECT_EQ(run.exit_code, c.exit_code);
}

INSTANTIATE_TEST_SUITE_P(Screens, CommandLineTest, testing::ValuesIn(CommandLineCases()),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return param_info.param.name;
                         });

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
    EXPECT_EQ(e2e::MaskCodeAddress(run.err),
              e2e::ExpectedReport("Exception EInOutError dans le module {module} dans "
                                  "XXXXXXXX.\nErreur E/S " +
                                      std::string(c.code) + ".\n\n",
                                  dir.Root()))
        << c.redirection;
    EXPECT_EQ(run.exit_code, 1) << c.redirection;
  }
}

}  // namespace
