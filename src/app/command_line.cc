#include "app/command_line.h"

#include "rtl/files.h"
#include "rtl/text.h"

namespace {

// Switch words by command. A word equal to the cmdError entry is refused
// like any unknown word: only the whole argument "-h" asks for help.
const char* const SwitchTable[] = {"l", "a", "e", "help", "h", "t", "j"};

// An argument beyond the last one reads as empty text.
std::string Argument(const std::vector<std::string>& arguments, std::size_t number) {
  return number <= arguments.size() ? arguments[number - 1] : std::string();
}

}  // namespace

std::variant<TOptions, TRefusal> ParseCommandLine(const std::vector<std::string>& arguments) {
  const std::string switch_argument = Argument(arguments, 1);
  if (switch_argument.empty()) return TRefusal{TRefusal::kNoArguments, ""};
  TOptions options;
  // Whole arguments, before the switch word, which they would not be.
  const std::string lowered = rtl::LowerCase(switch_argument);
  if (lowered == "-h") options.command = cmdHelp;
  if (lowered == "--help") options.command = cmdLongHelp;
  if (lowered == "--version") options.command = cmdVersion;
  if (options.command != cmdError) return options;

  // Whatever the first character is, a hyphen, a slash or a letter, it only
  // introduces the switch word.
  const std::string switch_word = rtl::LowerCase(switch_argument.substr(1));
  for (int command = cmdList; command <= cmdJson; ++command) {
    if (command != cmdError && switch_word == SwitchTable[command]) {
      options.command = static_cast<TCommand>(command);
      break;
    }
  }
  if (options.command == cmdError) return TRefusal{TRefusal::kInvalidSwitch, switch_argument};

  std::size_t file_argument = 2;
  if (options.command == cmdExtractOne) {
    file_argument = 3;
    options.gcm_number = rtl::StrToIntDef(Argument(arguments, 2), -1);
    if (options.gcm_number == -1) return TRefusal{TRefusal::kInvalidNumber, Argument(arguments, 2)};
  }
  if (options.command == cmdHelp) return options;

  options.selected_file = Argument(arguments, file_argument);
  if (options.command == cmdExtractAll || options.command == cmdExtractOne)
    options.output_dir = Argument(arguments, file_argument + 1);
  return options;
}

std::optional<TRefusal> CheckPaths(TOptions& options) {
  if (!rtl::FileExists(options.selected_file)) {
    return TRefusal{TRefusal::kFileNotFound, options.selected_file};
  }
  if (options.command == cmdExtractAll || options.command == cmdExtractOne) {
    options.output_dir = rtl::ExpandFileName(options.output_dir.empty() ? "." : options.output_dir);
    if (!rtl::DirectoryExists(options.output_dir)) {
      return TRefusal{TRefusal::kDirectoryNotFound, options.output_dir};
    }
  }
  return std::nullopt;
}
