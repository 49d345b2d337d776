#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

struct Case {
  std::vector<std::string> args;
  std::variant<TOptions, TRefusal> expected;
};

TOptions Options(TCommand command, std::string file = "", std::string dir = "",
                 std::int32_t number = 0) {
  return TOptions{command, std::move(file), std::move(dir), number};
}

TRefusal Refusal(TRefusal::TKind kind, std::string subject = "") {
  return TRefusal{kind, std::move(subject)};
}

std::string Describe(const std::variant<TOptions, TRefusal>& result) {
  if (const auto* refusal = std::get_if<TRefusal>(&result)) {
    return "refusal " + std::to_string(refusal->kind) + " (" + refusal->subject + ")";
  }
  const auto& options = std::get<TOptions>(result);
  return "command " + std::to_string(options.command) + " file \"" + options.selected_file +
         "\" dir \"" + options.output_dir + "\" number " + std::to_string(options.gcm_number);
}

TEST(ParseCommandLineTest, TurnsArgumentsIntoOptionsOrARefusal) {
  const Case cases[] = {
      {{}, Refusal(TRefusal::kNoArguments)},
      {{""}, Refusal(TRefusal::kNoArguments)},
      {{"-h"}, Options(cmdHelp)},
      {{"-H"}, Options(cmdHelp)},
      {{"-Help"}, Options(cmdHelp)},
      {{"/help"}, Options(cmdHelp)},
      {{"xhelp"}, Options(cmdHelp)},
      {{"-help", "nothing.gcm", "/nowhere"}, Options(cmdHelp)},
      // Only the whole argument "-h" is the short help.
      {{"/h"}, Refusal(TRefusal::kInvalidSwitch, "/h")},
      {{"--h"}, Refusal(TRefusal::kInvalidSwitch, "--h")},
      {{"l"}, Refusal(TRefusal::kInvalidSwitch, "l")},
      {{"-"}, Refusal(TRefusal::kInvalidSwitch, "-")},
      {{"-List", "demo.gcm"}, Refusal(TRefusal::kInvalidSwitch, "-List")},
      {{"-l", "demo.gcm"}, Options(cmdList, "demo.gcm")},
      {{"/l", "demo.gcm"}, Options(cmdList, "demo.gcm")},
      {{"xl", "demo.gcm"}, Options(cmdList, "demo.gcm")},
      {{"-L", "demo.gcm"}, Options(cmdList, "demo.gcm")},
      {{"-l", "demo.gcm", "/nowhere", "more"}, Options(cmdList, "demo.gcm")},
      {{"-l"}, Options(cmdList, "")},
      {{"-a", "demo.gcm"}, Options(cmdExtractAll, "demo.gcm")},
      {{"-a", "demo.gcm", "out"}, Options(cmdExtractAll, "demo.gcm", "out")},
      {{"-e", "2", "demo.gcm", "out"}, Options(cmdExtractOne, "demo.gcm", "out", 2)},
      {{"-e", "0", "demo.gcm"}, Options(cmdExtractOne, "demo.gcm", "", 0)},
      {{"-e", "-5", "demo.gcm"}, Options(cmdExtractOne, "demo.gcm", "", -5)},
      {{"-e", "$A", "demo.gcm"}, Options(cmdExtractOne, "demo.gcm", "", 10)},
      {{"-e", "0x0A", "demo.gcm"}, Options(cmdExtractOne, "demo.gcm", "", 10)},
      {{"-e"}, Refusal(TRefusal::kInvalidNumber, "")},
      {{"-e", "abc", "demo.gcm"}, Refusal(TRefusal::kInvalidNumber, "abc")},
      {{"-e", "-1", "demo.gcm"}, Refusal(TRefusal::kInvalidNumber, "-1")},
      {{"-e", "1 ", "demo.gcm"}, Refusal(TRefusal::kInvalidNumber, "1 ")},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& arg : c.args) args += " [" + arg + "]";
    EXPECT_EQ(Describe(ParseCommandLine(c.args)), Describe(c.expected)) << "for" << args;
  }
}

}  // namespace
