#include "app/command_line.h"

#include <optional>

#include "rtl/files.h"
#include "rtl/text.h"

namespace {

// An option without a value: it turns `flag` on.
template <bool TOptions::*flag>
bool Set(TOptions& options, std::string_view) {
  options.*flag = true;
  return true;
}

// An option whose value is a path.
template <std::string TOptions::*path>
bool SetPath(TOptions& options, std::string_view value) {
  options.*path = value;
  return true;
}

// Without the disc features, the plain image is the only format.
#ifdef ZOLVANE_DISC_FEATURES
constexpr const char* kFormatChoices = "iso|rvz|ciso";
#else
constexpr const char* kFormatChoices = "iso";
#endif

bool SetFormat(TOptions& options, std::string_view value) {
  options.format = FindOutputFormat(value);
  return options.format != nullptr;
}

bool SetLayout(TOptions& options, std::string_view value) {
  return ParseLayout(value, options.layout);
}

}  // namespace

const TOptionRow kOptions[] = {
#ifdef ZOLVANE_DISC_FEATURES
    {"--full", nullptr, "aetj", "each image as a whole GameCube disc", Set<&TOptions::full>},
    {"--hash", nullptr, "aetj", "CRC32, MD5 and SHA-1 of each image as written",
     Set<&TOptions::hash>},
    {"--dat", "FILE", "aetj", "checks each image against a DAT file; implies --hash",
     SetPath<&TOptions::dat_file>},
#endif
    {"--format", kFormatChoices, "aej",
     "the output's format (default iso; with -j, the names only)", SetFormat},
    {"--layout", "flat|library|games", "aej", "how outputs are named and placed (default flat)",
     SetLayout},
    {"--skip-existing", nullptr, "ae", "an output whose name exists is left alone",
     Set<&TOptions::skip_existing>},
    {"--salvage", nullptr, "aetj", "unreadable sectors are filled and reported, not fatal",
     Set<&TOptions::salvage>},
    {"--map", "FILE", "laetj",
     "a GNU ddrescue mapfile of the container: its bad areas are unreadable",
     SetPath<&TOptions::map_file>},
    {"--quiet", nullptr, "aet", "no progress lines (the report and the done line stay)",
     Set<&TOptions::quiet>},
};
const std::size_t kOptionCount = std::size(kOptions);

namespace {

// An argument beyond the last one reads as empty text.
std::string Argument(const std::vector<std::string>& arguments, std::size_t index) {
  return index < arguments.size() ? arguments[index] : std::string();
}

const TOptionRow* FindOption(std::string_view name) {
  for (const TOptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

bool AppliesTo(const TOptionRow& option, const TCommandRow& command) {
  for (const char* word = option.commands; *word != '\0'; ++word) {
    if (IsCommand(command, std::string_view(word, 1))) return true;
  }
  return false;
}

// Takes the option words out of `words`, from the first on: each one and its
// value (the next word, whatever it is, or the text after "="). The words
// left are the positional ones. A refusal names the word as typed, with its
// value when the value is at fault.
std::optional<TRefusal> TakeOptions(std::vector<std::string>& words, TOptions& options) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      positional.insert(positional.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        words.end());
      break;
    }
    if (word.rfind("--", 0) != 0) {
      positional.push_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const TOptionRow* option = FindOption(name);
    const auto refuse = [&](std::string subject) {
      return TRefusal{TRefusal::kInvalidOption, std::move(subject), options.command};
    };
    if (option == nullptr || !AppliesTo(*option, *options.command)) return refuse(word);
    std::string value;
    std::string as_typed = word;
    if (option->value_name == nullptr) {
      if (equals != std::string::npos) return refuse(word);
    } else if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
      as_typed += " " + value;
    } else {
      return refuse(word);
    }
    // An empty value is what a script's unset variable gives: missing.
    if (option->value_name != nullptr && value.empty()) return refuse(word);
    if (!option->apply(options, value)) return refuse(as_typed);
  }
  words = std::move(positional);
  return std::nullopt;
}

}  // namespace

std::variant<TOptions, TRefusal> ParseCommandLine(const std::vector<std::string>& arguments,
                                                  std::string program_name) {
  const std::string switch_argument = Argument(arguments, 0);
  if (switch_argument.empty()) return TRefusal{TRefusal::kNoArguments, ""};
  TOptions options;
  options.program_name = std::move(program_name);
  options.command = FindCommand(switch_argument);
  if (options.command == nullptr) return TRefusal{TRefusal::kInvalidSwitch, switch_argument};
  if (options.command->needs == TNeeds::kNothing) return options;

  // All option words first, then the number, the file and the directory.
  std::vector<std::string> words(arguments.begin() + 1, arguments.end());
  if (auto refusal = TakeOptions(words, options)) return *refusal;
  std::size_t file_index = 0;
  if (options.command->needs == TNeeds::kNumberContainerAndDirectory) {
    file_index = 1;
    options.gcm_number = rtl::StrToIntDef(Argument(words, 0), -1);
    if (options.gcm_number == -1) {
      return TRefusal{TRefusal::kInvalidNumber, Argument(words, 0), options.command};
    }
  }
  options.selected_file = Argument(words, file_index);
  if (options.command->needs != TNeeds::kContainer) {
    options.output_dir = Argument(words, file_index + 1);
  }
  return options;
}

std::variant<TCheckedPaths, TRefusal> CheckPaths(const TOptions& options) {
  for (const std::string* named : {&options.dat_file, &options.map_file}) {
    if (!named->empty() && !rtl::FileExists(*named)) {
      return TRefusal{TRefusal::kFileNotFound, *named, options.command};
    }
  }
  if (!rtl::FileExists(options.selected_file)) {
    return TRefusal{TRefusal::kFileNotFound, options.selected_file, options.command};
  }
  TCheckedPaths paths;
  if (options.command->writes_files) {
    paths.output_dir = rtl::ExpandFileName(options.output_dir.empty() ? "." : options.output_dir);
    if (!rtl::DirectoryExists(paths.output_dir)) {
      return TRefusal{TRefusal::kDirectoryNotFound, paths.output_dir, options.command};
    }
  }
  return paths;
}
