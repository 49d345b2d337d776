#include "app/command_line.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disc/title_text.h"
#include "gcmfile/container_format.h"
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

// "iso|rvz|ciso", from the writers' table.
const char* FormatChoices() {
  static const std::string choices = [] {
    std::string names;
    for (std::size_t i = 0; i < kOutputFormatCount; ++i) {
      names += (i == 0 ? "" : "|") + std::string(kOutputFormats[i].name);
    }
    return names;
  }();
  return choices.c_str();
}

// Values are names of the tool's own, so their case does not matter.
bool SetFormat(TOptions& options, std::string_view value) {
  options.format = FindOutputFormat(rtl::LowerCase(value));
  return options.format != nullptr;
}

bool SetLayout(TOptions& options, std::string_view value) {
  return ParseLayout(rtl::LowerCase(value), options.layout);
}

#ifdef ZOLVANE_DISC_FEATURES
// Digits alone, a few of them; no sign, no base.
std::optional<std::uint32_t> SmallNumber(std::string_view text) {
  if (text.empty() || text.size() > 7) return std::nullopt;
  std::uint32_t number = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(digit - '0');
  }
  return number;
}

bool SetZstdLevel(TOptions& options, std::string_view value) {
  const std::optional<std::uint32_t> level = SmallNumber(value);
  if (!level || *level < TRvzSettings::kMinZstdLevel || *level > TRvzSettings::kMaxZstdLevel) {
    return false;
  }
  options.writer.rvz.zstd_level = static_cast<int>(*level);
  return true;
}

// Bytes, or with K or M: "131072", "128K", "2M".
bool SetChunkSize(TOptions& options, std::string_view value) {
  std::uint32_t unit = 1;
  if (!value.empty() && (value.back() == 'K' || value.back() == 'M')) {
    unit = value.back() == 'K' ? 1024 : 1024 * 1024;
    value.remove_suffix(1);
  }
  const std::optional<std::uint32_t> count = SmallNumber(value);
  if (!count || *count > TRvzSettings::kMaxChunkSize / unit) return false;
  const std::uint32_t size = *count * unit;
  if (size < TRvzSettings::kMinChunkSize || (size & (size - 1)) != 0) return false;
  options.writer.rvz.chunk_size = size;
  return true;
}
#endif

}  // namespace

using enum TCommand;

const TOptionRow kOptions[] = {
#ifdef ZOLVANE_DISC_FEATURES
    {.name = "--full",
     .commands = kExtractAll | kExtractOne | kTest | kJson,
     .help = "each image as a whole GameCube disc",
     .apply = Set<&TOptions::full>},
    {.name = "--hash",
     .commands = kExtractAll | kExtractOne | kTest | kJson,
     .help = "CRC32, MD5 and SHA-1 of each image as written",
     .apply = Set<&TOptions::hash>},
    {.name = "--dat",
     .value_name = "FILE",
     .commands = kExtractAll | kExtractOne | kTest | kJson,
     .help = "checks each image against a DAT file; implies --hash",
     .apply = SetPath<&TOptions::dat_file>},
#endif
    {.name = "--format",
     .value_name = FormatChoices(),
     .commands = kExtractAll | kExtractOne | kJson,
     .help = "the output's format (default iso; with -j, the names only)",
     .apply = SetFormat},
    {.name = "--layout",
     .value_name = "flat|library|games|redump",
     .commands = kExtractAll | kExtractOne | kJson,
     .help = "how outputs are named and placed (default flat)",
     .apply = SetLayout},
    {.name = "--files",
     .commands = kExtractAll | kExtractOne,
     .help = "each image's files as a folder (sys/ and files/), not the image",
     .apply = Set<&TOptions::files>},
    {.name = "--skip-existing",
     .commands = kExtractAll | kExtractOne,
     .help = "a disc already in the output folder, or a name that exists, is left alone",
     .apply = Set<&TOptions::skip_existing>},
    {.name = "--salvage",
     .commands = kExtractAll | kExtractOne | kTest | kJson,
     .help = "unreadable sectors are filled and reported, not fatal",
     .apply = Set<&TOptions::salvage>},
    {.name = "--map",
     .value_name = "FILE",
     .commands = kList | kExtractAll | kExtractOne | kTest | kJson,
     .help = "a GNU ddrescue mapfile of the container: its bad areas are unreadable",
     .apply = SetPath<&TOptions::map_file>},
    {.name = "--quiet",
     .commands = kExtractAll | kExtractOne | kTest,
     .help = "no progress lines (the report and the done line stay)",
     .apply = Set<&TOptions::quiet>},
    {.name = "--report",
     .value_name = "FILE",
     .commands = kExtractAll | kExtractOne | kTest,
     .help = "a CSV report of every image handled",
     .apply = SetPath<&TOptions::report_file>},
#ifdef ZOLVANE_DISC_FEATURES
    {.name = "--level",
     .value_name = "N",
     .commands = kExtractAll | kExtractOne,
     .help = "RVZ's zstd level, 1 to 22 (default 5)",
     .format = "rvz",
     .apply = SetZstdLevel},
    {.name = "--chunk",
     .value_name = "SIZE",
     .commands = kExtractAll | kExtractOne,
     .help = "RVZ's chunk size, 32K to 2M (default 128K)",
     .format = "rvz",
     .apply = SetChunkSize},
#endif
    {.name = "--brief",
     .commands = kList,
     .help = "one line per image in place of its report",
     .apply = Set<&TOptions::brief>},
    {.name = "--scan",
     .commands = kList | kExtractAll | kExtractOne | kTest | kJson,
     .help = "find the images by their headers, not by the table",
     .apply = Set<&TOptions::scan>},
    {.name = "--domain",
     .value_name = "FILE",
     .commands = kList | kTest,
     .help = "write a GNU ddrescue domain mapfile of the areas that matter",
     .apply = SetPath<&TOptions::domain_file>},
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

// Takes the option words out of `words`, from the first on: each one and its
// value (the next word, whatever it is, or the text after "="). The words
// left are the positional ones. A refusal names the word as typed, with its
// value when the value is at fault.
std::optional<TRefusal> TakeOptions(std::vector<std::string>& words, TOptions& options) {
  std::vector<std::string> positional;
  // Options of one format, as typed: judged once the format is known.
  std::vector<std::pair<const TOptionRow*, std::string>> format_options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      options.option_words = true;
      positional.insert(positional.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        words.end());
      break;
    }
    if (word.rfind("--", 0) != 0) {
      positional.push_back(word);
      continue;
    }
    options.option_words = true;
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const TOptionRow* option = FindOption(name);
    const auto refuse = [&](std::string subject) {
      return TRefusal{TRefusal::kInvalidOption, std::move(subject), options.command};
    };
    if (option == nullptr || !option->commands.Contains(options.command->id)) return refuse(word);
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
    if (name == "--layout") options.layout_as_typed = as_typed;
    if (name == "--format") options.format_as_typed = as_typed;
    if (option->format != nullptr) format_options.emplace_back(option, word);
  }
  for (const auto& [option, word] : format_options) {
    if (std::string_view(option->format) != options.format->name) {
      return TRefusal{TRefusal::kInvalidOption, word, options.command};
    }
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
  // The redump layout names images by their DAT match.
  if (options.layout == TLayout::kRedump && options.dat_file.empty()) {
    return TRefusal{TRefusal::kInvalidOption, options.layout_as_typed, options.command, "",
                    "--layout redump names each image after its game in a DAT file: give one "
                    "with --dat FILE."};
  }
  // A tree of files has no format, no whole disc, no folder of the loaders,
  // and a name fixed before its data is read.
  if (options.files) {
    const bool tree_layout =
        options.layout == TLayout::kFlat || options.layout == TLayout::kLibrary;
    const std::string refused = options.full                     ? "--full"
                                : !tree_layout                   ? options.layout_as_typed
                                : options.format != &IsoFormat() ? options.format_as_typed
                                                                 : "";
    if (!refused.empty()) {
      return TRefusal{TRefusal::kInvalidOption, refused, options.command};
    }
  }
  std::size_t file_index = 0;
  if (options.command->needs == TNeeds::kNumberContainerAndDirectory) {
    file_index = 1;
    options.gcm_number = rtl::StrToIntDef(Argument(words, 0), -1);
    if (options.gcm_number == -1) {
      return TRefusal{TRefusal::kInvalidNumber, Argument(words, 0), options.command};
    }
  }
  options.positional.assign(
      words.begin() + static_cast<std::ptrdiff_t>(std::min(file_index, words.size())), words.end());
  options.selected_file = Argument(options.positional, 0);
  if (options.command->needs != TNeeds::kContainer) {
    options.output_dir = Argument(options.positional, 1);
  }
  return options;
}

namespace {

// The files that a Windows pattern matches, by their names' characters each
// lowered as names are compared, ties in UTF-16 order; nothing when the word
// is no pattern or matches no file.
std::vector<std::string> SortedMatches(const std::string& word) {
  std::optional<std::vector<std::string>> matches = rtl::FilesMatching(word);
  if (!matches) return {};
  const auto key = [](const std::string& path) {
    std::u32string lowered = rtl::Utf8ToUtf32(path);
    for (char32_t& c : lowered) c = title_text::SimpleLowerCase(c);
    return std::make_pair(lowered, rtl::Utf8ToUtf16(path));
  };
  std::vector<std::pair<decltype(key("")), std::string>> keyed;
  for (std::string& path : *matches) keyed.emplace_back(key(path), std::move(path));
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> sorted;
  sorted.reserve(keyed.size());
  for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
  return sorted;
}

// True when the file at `path` starts like a container.
bool IsContainer(const std::string& path) {
  return rtl::FileExists(path) &&
         StartsLikeContainer(rtl::ReadFirstBytes(path, LongestContainerMagic()));
}

// The words that name the containers, patterns expanded in their places, and
// the word after them (the directory of -a), or empty.
std::pair<std::vector<std::string>, std::string> SplitContainers(const TOptions& options) {
  std::vector<std::string> words = options.positional;
  if (words.empty()) words.emplace_back();
  const TCommandRow& command = *options.command;
  if (command.needs == TNeeds::kNumberContainerAndDirectory) {
    return {{words[0]}, Argument(words, 1)};
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::vector<std::string> matches = SortedMatches(words[i]);
    if (matches.empty()) continue;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(i), matches.begin(), matches.end());
    i += matches.size() - 1;
  }
  const auto split = [&](std::size_t count) {
    return std::pair{
        std::vector<std::string>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count)),
        Argument(words, count)};
  };
  if (command.id == TCommand::kTest || command.id == TCommand::kJson) return split(words.size());
  std::size_t count = 1;
  while (count < words.size() && IsContainer(words[count])) ++count;
  if (!options.option_words && count == 1) return split(count);
  // A container that reads as none (a lost head, a plain disc image) costs
  // itself only, so that it never hides the containers after it.
  if (command.id == TCommand::kList) {
    count = 1;
    while (count < words.size() && rtl::FileExists(words[count])) ++count;
  } else if (words.size() > 1 && rtl::DirectoryExists(words.back())) {
    count = words.size() - 1;
  }
  return split(count);
}

// True when the two paths name one file: by identity, or, for a file not
// made yet, by equal full paths.
bool NameOneFile(const std::string& path, const std::string& other) {
  return rtl::SameFile(path, other) || rtl::ExpandFileName(path) == rtl::ExpandFileName(other);
}

}  // namespace

std::variant<TCheckedPaths, TRefusal> CheckPaths(const TOptions& options) {
  for (const std::string* named : {&options.dat_file, &options.map_file}) {
    if (!named->empty() && !rtl::FileExists(*named)) {
      return TRefusal{TRefusal::kFileNotFound, *named, options.command};
    }
  }
  auto [containers, directory] = SplitContainers(options);
  TCheckedPaths paths;
  // A shelf may be thousands of containers: each is looked at once.
  for (const std::string& container : containers) {
    if (!rtl::FileExists(container)) {
      return TRefusal{TRefusal::kFileNotFound, container, options.command};
    }
    paths.containers.push_back({container, !paths.inputs.Add(container)});
  }
  for (const std::string* named : {&options.dat_file, &options.map_file}) {
    if (!named->empty()) paths.inputs.Add(*named);
  }
  // One mapfile describes one container.
  for (const auto& [path, option] :
       {std::pair{&options.map_file, "--map"}, std::pair{&options.domain_file, "--domain"}}) {
    if (!path->empty() && containers.size() > 1) {
      return TRefusal{TRefusal::kInvalidOption, option, options.command};
    }
  }
  // The files the run writes beside its images never name a file it reads, or
  // each other.
  const std::pair<const std::string*, const char*> named[] = {{&options.map_file, "--map"},
                                                              {&options.dat_file, "--dat"},
                                                              {&options.report_file, "--report"},
                                                              {&options.domain_file, "--domain"}};
  for (const auto& [output, output_option] : {named[2], named[3]}) {
    if (output->empty()) continue;
    for (const std::string& container : containers) {
      if (NameOneFile(*output, container)) {
        return TRefusal{TRefusal::kOutputGivenAs, *output, options.command, "the container"};
      }
    }
    for (const auto& [path, option] : named) {
      if (path != output && !path->empty() && NameOneFile(*output, *path)) {
        return TRefusal{TRefusal::kOutputGivenAs, *output, options.command, option};
      }
    }
  }
  if (options.command->writes_files) {
    paths.output_dir = rtl::ExpandFileName(directory.empty() ? "." : directory);
    if (!rtl::DirectoryExists(paths.output_dir)) {
      return TRefusal{TRefusal::kDirectoryNotFound, paths.output_dir, options.command};
    }
  }
  return paths;
}
