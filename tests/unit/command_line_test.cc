/*
 * Checks ParseCommandLine and CheckPaths by rendering each result as one line of text and
 * comparing strings. ParseCommandLine yields either TOptions or a TRefusal, and Describe writes
 * either one in the form that Options and Refusal build, so one table of cases can expect both.
 * CheckPathsTest parses, then runs CheckPaths inside a fresh folder made current, so relative
 * names resolve there, and it shortens that folder's path to "~" in its output. The RVZ settings
 * test is built only when ZOLVANE_DISC_FEATURES is defined.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "rtl/files.h"
#include "utf8_path.h"

namespace {

namespace fs = std::filesystem;

// What a parse gives, as one comparable line: the command's word and the
// positional values, or the refusal.
struct Expected {
  // Wrapped in a struct so a case reads as Options(...) or Refusal(...); the text is what
  // EXPECT_EQ compares and prints on a mismatch.
  std::string text;
};

// Builds the line that Describe gives for accepted options, and flags must carry a leading space
// per flag. For example, Options("e", "demo.gcm", "", 2) gives: command e file "demo.gcm" dir ""
// number 2.
Expected Options(std::string word, std::string file = "", std::string dir = "",
                 std::int32_t number = 0, std::string flags = "") {
  return {"command " + word + " file \"" + file + "\" dir \"" + dir + "\" number " +
          std::to_string(number) + flags};
}

// The kind is written as its number, so the CheckPathsTest table names refusals by number, such as
// "refusal 5".
Expected Refusal(TRefusal::TKind kind, std::string subject = "") {
  return {"refusal " + std::to_string(kind) + " (" + subject + ")"};
}

// Only quiet and skip-existing show as flags, in that order. Other accepted options such as --map
// or --format leave no trace, so a case that accepts them expects plain Options.
std::string Describe(const std::variant<TOptions, TRefusal>& result) {
  if (const auto* refusal = std::get_if<TRefusal>(&result)) {
    return "refusal " + std::to_string(refusal->kind) + " (" + refusal->subject + ")";
  }
  const auto& options = std::get<TOptions>(result);
  std::string flags;
  if (options.quiet) flags += " quiet";
  if (options.skip_existing) flags += " skip-existing";
  return Options(options.command->word, options.selected_file, options.output_dir,
                 options.gcm_number, flags)
      .text;
}

struct Case {
  std::vector<std::string> args;
  Expected expected;
};

// Takes the array by reference so N is its length. The failure message wraps each argument in
// brackets, so an empty argument shows as [].
template <std::size_t N>
void CheckAll(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& arg : c.args) args += " [" + arg + "]";
    EXPECT_EQ(Describe(ParseCommandLine(c.args)), c.expected.text) << "for" << args;
  }
}

TEST(ParseCommandLineTest, TurnsArgumentsIntoOptionsOrARefusal) {
  // Before the words l and help, a leading -, / or x is accepted and case is ignored, but only the
  // whole word matches, so -List is refused. Help wins over whatever follows, even an unknown
  // option. -l without a container is accepted with an empty file. For -e, $A and 0x0A both give
  // 10, and a missing number is refused with an empty subject.
  const Case cases[] = {
      {{}, Refusal(TRefusal::kNoArguments)},
      {{""}, Refusal(TRefusal::kNoArguments)},
      {{"-h"}, Options("-h")},
      {{"-H"}, Options("-h")},
      {{"-Help"}, Options("help")},
      {{"/help"}, Options("help")},
      {{"xhelp"}, Options("help")},
      {{"-help", "nothing.gcm", "/nowhere", "--bogus"}, Options("help")},
      {{"--HELP"}, Options("--help")},
      {{"--version"}, Options("--version")},
      // Only the whole argument "-h" is the short help.
      {{"/h"}, Refusal(TRefusal::kInvalidSwitch, "/h")},
      {{"--h"}, Refusal(TRefusal::kInvalidSwitch, "--h")},
      {{"l"}, Refusal(TRefusal::kInvalidSwitch, "l")},
      {{"-"}, Refusal(TRefusal::kInvalidSwitch, "-")},
      {{"-List", "demo.gcm"}, Refusal(TRefusal::kInvalidSwitch, "-List")},
      {{"-l", "demo.gcm"}, Options("l", "demo.gcm")},
      {{"/l", "demo.gcm"}, Options("l", "demo.gcm")},
      {{"xl", "demo.gcm"}, Options("l", "demo.gcm")},
      {{"-L", "demo.gcm"}, Options("l", "demo.gcm")},
      {{"-l", "demo.gcm", "/nowhere", "more"}, Options("l", "demo.gcm")},
      {{"-l"}, Options("l", "")},
      {{"-t", "demo.gcm"}, Options("t", "demo.gcm")},
      {{"-j", "demo.gcm"}, Options("j", "demo.gcm")},
      {{"-a", "demo.gcm"}, Options("a", "demo.gcm")},
      {{"-a", "demo.gcm", "out"}, Options("a", "demo.gcm", "out")},
      {{"-e", "2", "demo.gcm", "out"}, Options("e", "demo.gcm", "out", 2)},
      {{"-e", "0", "demo.gcm"}, Options("e", "demo.gcm", "", 0)},
      {{"-e", "-5", "demo.gcm"}, Options("e", "demo.gcm", "", -5)},
      {{"-e", "$A", "demo.gcm"}, Options("e", "demo.gcm", "", 10)},
      {{"-e", "0x0A", "demo.gcm"}, Options("e", "demo.gcm", "", 10)},
      {{"-e"}, Refusal(TRefusal::kInvalidNumber, "")},
      {{"-e", "abc", "demo.gcm"}, Refusal(TRefusal::kInvalidNumber, "abc")},
      {{"-e", "-1", "demo.gcm"}, Refusal(TRefusal::kInvalidNumber, "-1")},
      {{"-e", "1 ", "demo.gcm"}, Refusal(TRefusal::kInvalidNumber, "1 ")},
  };
  CheckAll(cases);
}

TEST(ParseCommandLineTest, OptionsStandAnywhereAfterTheSwitch) {
  // --map takes the next word as its value even when that word reads as an option, so --map
  // --quiet sets no quiet flag. An empty value, whether separate or after =, counts as missing. A
  // refused --format value is reported with the option as given, joined by a space or by =.
  const Case cases[] = {
      {{"-a", "--quiet", "demo.gcm", "out"}, Options("a", "demo.gcm", "out", 0, " quiet")},
      {{"-a", "demo.gcm", "out", "--quiet"}, Options("a", "demo.gcm", "out", 0, " quiet")},
      {{"-e", "--skip-existing", "2", "demo.gcm", "--quiet"},
       Options("e", "demo.gcm", "", 2, " quiet skip-existing")},
      {{"-a", "--quiet", "--quiet", "demo.gcm"}, Options("a", "demo.gcm", "", 0, " quiet")},
      // "--" ends the options: what follows is positional, whatever it is.
      {{"-a", "--", "--odd.gcm", "--quiet"}, Options("a", "--odd.gcm", "--quiet")},
      {{"-l", "--", "-x.gcm"}, Options("l", "-x.gcm")},
      // The switch comes first; options are exact lower case.
      {{"--quiet", "-a", "demo.gcm"}, Refusal(TRefusal::kInvalidSwitch, "--quiet")},
      {{"-a", "--QUIET", "demo.gcm"}, Refusal(TRefusal::kInvalidOption, "--QUIET")},
      {{"-a", "--bogus", "demo.gcm"}, Refusal(TRefusal::kInvalidOption, "--bogus")},
      {{"-l", "demo.gcm", "--help"}, Refusal(TRefusal::kInvalidOption, "--help")},
      // An option without a value takes no "=".
      {{"-a", "--quiet=yes", "demo.gcm"}, Refusal(TRefusal::kInvalidOption, "--quiet=yes")},
      // An option that does not apply to the command.
      {{"-l", "demo.gcm", "--quiet"}, Refusal(TRefusal::kInvalidOption, "--quiet")},
      {{"-t", "demo.gcm", "--skip-existing"}, Refusal(TRefusal::kInvalidOption, "--skip-existing")},
      // A value is the next word, whatever it is, or follows "="; an empty
      // one is missing, as a script's unset variable gives it.
      {{"-a", "demo.gcm", "--map", "--quiet"}, Options("a", "demo.gcm")},
      {{"-a", "demo.gcm", "--map"}, Refusal(TRefusal::kInvalidOption, "--map")},
      {{"-a", "demo.gcm", "--map="}, Refusal(TRefusal::kInvalidOption, "--map=")},
      {{"-a", "demo.gcm", "--map", ""}, Refusal(TRefusal::kInvalidOption, "--map")},
      {{"-a", "demo.gcm", "--format="}, Refusal(TRefusal::kInvalidOption, "--format=")},
      {{"-a", "demo.gcm", "--layout", ""}, Refusal(TRefusal::kInvalidOption, "--layout")},
      {{"-a", "demo.gcm", "--format", "bmp"}, Refusal(TRefusal::kInvalidOption, "--format bmp")},
      {{"-a", "demo.gcm", "--format=bmp"}, Refusal(TRefusal::kInvalidOption, "--format=bmp")},
      // Values of the tool's own names are read without regard to case.
      {{"-a", "demo.gcm", "--format", "CISO", "--layout=Games"}, Options("a", "demo.gcm")},
      {{"-a", "demo.gcm", "--format", "BMP"}, Refusal(TRefusal::kInvalidOption, "--format BMP")},
      // Option words are checked before the number.
      {{"-e", "abc", "--bogus"}, Refusal(TRefusal::kInvalidOption, "--bogus")},
  };
  CheckAll(cases);
}

// The containers and the directory that the file system tells apart, in a
// folder of two containers, a text file and a folder.
class CheckPathsTest : public testing::Test {
 protected:
  // Makes a folder with a random name holding two .gcm files with the same content, a text file
  // with other content and a subfolder named out. It then makes that folder current, so the test's
  // relative names resolve inside it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zolvane-args-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_ / "out");
    for (const char* name : {"a.gcm", "b.gcm"}) std::ofstream(dir_ / name) << "COBRAMB1 and more";
    std::ofstream(dir_ / "note.txt") << "not a container";
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored before the folder is removed, so the process never stays
    // inside a deleted folder.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  // Paths as "/" separates them on every platform.
  static std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
  }
  // The containers (a "*" after one given before) and the directory, or the
  // refusal.
  std::string Check(const std::vector<std::string>& args) const {
    const auto parsed = ParseCommandLine(args);
    const auto* options = std::get_if<TOptions>(&parsed);
    // A parse refusal never reaches CheckPaths and is shown as Describe writes it.
    if (options == nullptr) return Describe(parsed);
    const auto checked = CheckPaths(*options);
    if (const auto* refusal = std::get_if<TRefusal>(&checked)) {
      std::string subject = refusal->subject;
      // rfind at position 0 is a prefix test: a subject inside the folder has the folder's path
      // replaced by "~", so the expected text does not depend on the random name.
      if (subject.rfind(Utf8Text(dir_), 0) == 0)
        subject = "~" + subject.substr(Utf8Text(dir_).size());
      return WithSlashes("refusal " + std::to_string(refusal->kind) + " (" + subject + ")" +
                         (refusal->given_as.empty() ? "" : " as " + refusal->given_as));
    }
    const auto& paths = std::get<TCheckedPaths>(checked);
    std::string text;
    for (const TContainerPath& container : paths.containers) {
      text += container.path + (container.given_before ? "* " : " ");
    }
    if (!paths.output_dir.empty()) {
      // The output directory comes back as a full path, so the expanded folder path is cut off:
      // the folder itself gives "into ~", and its subfolder out gives "into ~/out".
      text += "into ~" + paths.output_dir.substr(rtl::ExpandFileName(Utf8Text(dir_)).size());
    }
    return WithSlashes(text);
  }

  fs::path dir_;
  fs::path previous_;
};

// In these cases, refusal 4 comes with a container or mapfile name that is missing or is a folder,
// and 5 with a last word that cannot serve as the output directory. Refusal 2 comes with --map or
// --domain given for several containers, and 6 with a file also used as another of the run's
// files, named after "as". With -e the word after the container is the output directory, so a
// second container there is refused as 5.
TEST_F(CheckPathsTest, ALaterWordIsAContainerOnlyWhenItIsOne) {
  const struct {
    std::vector<std::string> args;
    std::string result;
  } cases[] = {
      {{"-l", "a.gcm", "b.gcm"}, "a.gcm b.gcm "},
      {{"-l", "a.gcm", "nodir", "b.gcm"}, "a.gcm "},
      {{"-l", "a.gcm", "note.txt", "b.gcm"}, "a.gcm "},
      {{"-l", "a.gcm", "out", "b.gcm"}, "a.gcm "},
      {{"-a", "a.gcm", "b.gcm", "out", "b.gcm"}, "a.gcm b.gcm into ~/out"},
      {{"-a", "a.gcm", "b.gcm"}, "a.gcm b.gcm into ~"},
      {{"-a", "a.gcm", "note.txt"}, "refusal 5 (~/note.txt)"},
      {{"-a", "a.gcm", "b.gcm", "nowhere"}, "refusal 5 (~/nowhere)"},
      {{"-a", "nothing.gcm", "out"}, "refusal 4 (nothing.gcm)"},
      {{"-e", "1", "a.gcm", "b.gcm"}, "refusal 5 (~/b.gcm)"},
      {{"-e", "1", "a.gcm", "out"}, "a.gcm into ~/out"},
      // With option words, or several containers found so, -l takes every
      // existing file up to the first word that is none, and -a every word
      // before an existing directory given last: a container that reads as
      // none costs itself only.
      {{"-l", "a.gcm", "note.txt", "b.gcm", "--brief"}, "a.gcm note.txt b.gcm "},
      {{"-l", "--", "a.gcm", "note.txt", "nodir", "b.gcm"}, "a.gcm note.txt "},
      {{"-l", "a.gcm", "b.gcm", "note.txt", "out", "b.gcm"}, "a.gcm b.gcm note.txt "},
      {{"-l", "a.gcm", "out", "b.gcm", "--brief"}, "a.gcm "},
      {{"-a", "a.gcm", "note.txt", "b.gcm", "out", "--quiet"}, "a.gcm note.txt b.gcm into ~/out"},
      {{"-a", "a.gcm", "b.gcm", "note.txt", "out"}, "a.gcm b.gcm note.txt into ~/out"},
      {{"-a", "a.gcm", "note.txt", "--quiet"}, "refusal 5 (~/note.txt)"},
      {{"-a", "a.gcm", "nothing.gcm", "out", "--quiet"}, "refusal 4 (nothing.gcm)"},
      // -t and -j take every word for a container.
      {{"-t", "a.gcm", "note.txt", "b.gcm"}, "a.gcm note.txt b.gcm "},
      {{"-j", "a.gcm", "missing.gcm"}, "refusal 4 (missing.gcm)"},
      {{"-t", "a.gcm", "out"}, "refusal 4 (out)"},
      // A container given twice is read once.
      {{"-t", "a.gcm", "b.gcm", "./a.gcm"}, "a.gcm b.gcm ./a.gcm* "},
      {{"-a", "a.gcm", "a.gcm", "out"}, "a.gcm a.gcm* into ~/out"},
      // One mapfile describes one container.
      {{"-l", "a.gcm", "--map", "note.txt"}, "a.gcm "},
      {{"-l", "a.gcm", "b.gcm", "--map", "note.txt"}, "refusal 2 (--map)"},
      {{"-t", "a.gcm", "b.gcm", "--domain", "new.map"}, "refusal 2 (--domain)"},
      // The report is never one of the run's other files.
      {{"-t", "a.gcm", "--report", "report.csv"}, "a.gcm "},
      {{"-t", "a.gcm", "b.gcm", "--report", "./b.gcm"}, "refusal 6 (./b.gcm) as the container"},
      {{"-a", "a.gcm", "out", "--report", "out/../new.csv", "--map", "new.csv"},
       "refusal 4 (new.csv)"},
      {{"-t", "a.gcm", "--map", "note.txt", "--report", "note.txt"},
       "refusal 6 (note.txt) as --map"},
      // So is the domain mapfile, and the two are not one file.
      {{"-t", "a.gcm", "--domain", "./a.gcm"}, "refusal 6 (./a.gcm) as the container"},
      {{"-l", "a.gcm", "--map", "note.txt", "--domain", "note.txt"},
       "refusal 6 (note.txt) as --map"},
      {{"-t", "a.gcm", "--report", "new.csv", "--domain", "new.csv"},
       "refusal 6 (new.csv) as --domain"},
  };
  for (const auto& c : cases) {
    std::string args;
    for (const std::string& arg : c.args) args += " [" + arg + "]";
    EXPECT_EQ(Check(c.args), c.result) << "for" << args;
  }
}
#ifdef ZOLVANE_DISC_FEATURES
// The defaults are level 5 and chunk 131072, and a repeated option keeps its last value, so 262144
// then 64K gives 65536. Accepted levels here run from 1 to 22, and the K and M suffixes count 1024
// and 1048576. A refused value is reported with its option word as given. When the final format is
// not rvz, only the option word is reported, even if rvz was chosen earlier.
TEST(ParseCommandLineTest, RvzLevelAndChunkSizeAreCheckedAndApplyToRvzAlone) {
  struct SettingsCase {
    std::vector<std::string> options;  // after "-a demo.gcm"
    std::string expected;              // the settings, or the refused word
  };
  const SettingsCase cases[] = {
      {{"--format", "rvz"}, "level 5 chunk 131072"},
      {{"--format", "rvz", "--level", "1", "--chunk", "32K"}, "level 1 chunk 32768"},
      {{"--level=22", "--chunk=2M", "--format=rvz"}, "level 22 chunk 2097152"},
      {{"--format", "rvz", "--chunk", "262144", "--chunk", "64K"}, "level 5 chunk 65536"},
      {{"--format", "rvz", "--level", "0"}, "--level 0"},
      {{"--format", "rvz", "--level", "23"}, "--level 23"},
      {{"--format", "rvz", "--level=30"}, "--level=30"},
      {{"--format", "rvz", "--level", "+5"}, "--level +5"},
      {{"--format", "rvz", "--level", "5x"}, "--level 5x"},
      {{"--format", "rvz", "--chunk", "96K"}, "--chunk 96K"},
      {{"--format", "rvz", "--chunk", "16K"}, "--chunk 16K"},
      {{"--format", "rvz", "--chunk", "4M"}, "--chunk 4M"},
      {{"--format", "rvz", "--chunk", "128k"}, "--chunk 128k"},
      {{"--format", "rvz", "--chunk", "4294967296"}, "--chunk 4294967296"},
      {{"--format", "rvz", "--chunk", "K"}, "--chunk K"},
      // With any other format they do not apply.
      {{"--level", "3"}, "--level"},
      {{"--chunk=64K", "--format", "ciso"}, "--chunk=64K"},
      {{"--format", "rvz", "--level", "3", "--format", "iso"}, "--level"},
  };
  // Each case runs after -a demo.gcm, and a failure is labelled with the case's first option word.
  for (const SettingsCase& c : cases) {
    std::vector<std::string> args = {"-a", "demo.gcm"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = ParseCommandLine(args);
    std::string got;
    // Settings are read only from accepted options; a refusal here must be of kind kInvalidOption,
    // and its subject is what the case expects.
    if (const auto* refusal = std::get_if<TRefusal>(&result)) {
      EXPECT_EQ(refusal->kind, TRefusal::kInvalidOption);
      got = refusal->subject;
    } else {
      const TRvzSettings& rvz = std::get<TOptions>(result).writer.rvz;
      got = "level " + std::to_string(rvz.zstd_level) + " chunk " + std::to_string(rvz.chunk_size);
    }
    EXPECT_EQ(got, c.expected) << c.options.front();
  }
  // -t takes no --level at all, whatever the format.
  EXPECT_EQ(Describe(ParseCommandLine({"-t", "demo.gcm", "--level", "3"})),
            Refusal(TRefusal::kInvalidOption, "--level").text);
}
#endif

}  // namespace
