#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// What a parse gives, as one comparable line: the command's word and the
// positional values, or the refusal.
struct Expected {
  std::string text;
};

Expected Options(std::string word, std::string file = "", std::string dir = "",
                 std::int32_t number = 0, std::string flags = "") {
  return {"command " + word + " file \"" + file + "\" dir \"" + dir + "\" number " +
          std::to_string(number) + flags};
}

Expected Refusal(TRefusal::TKind kind, std::string subject = "") {
  return {"refusal " + std::to_string(kind) + " (" + subject + ")"};
}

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

template <std::size_t N>
void CheckAll(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& arg : c.args) args += " [" + arg + "]";
    EXPECT_EQ(Describe(ParseCommandLine(c.args)), c.expected.text) << "for" << args;
  }
}

TEST(ParseCommandLineTest, TurnsArgumentsIntoOptionsOrARefusal) {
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
      // Option words are checked before the number.
      {{"-e", "abc", "--bogus"}, Refusal(TRefusal::kInvalidOption, "--bogus")},
  };
  CheckAll(cases);
}

#ifdef ZOLVANE_DISC_FEATURES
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
  for (const SettingsCase& c : cases) {
    std::vector<std::string> args = {"-a", "demo.gcm"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = ParseCommandLine(args);
    std::string got;
    if (const auto* refusal = std::get_if<TRefusal>(&result)) {
      EXPECT_EQ(refusal->kind, TRefusal::kInvalidOption);
      got = refusal->subject;
    } else {
      const TRvzSettings& rvz = std::get<TOptions>(result).writer.rvz;
      got = "level " + std::to_string(rvz.zstd_level) + " chunk " + std::to_string(rvz.chunk_size);
    }
    EXPECT_EQ(got, c.expected) << c.options.front();
  }
  EXPECT_EQ(Describe(ParseCommandLine({"-t", "demo.gcm", "--level", "3"})),
            Refusal(TRefusal::kInvalidOption, "--level").text);
}
#endif

}  // namespace
