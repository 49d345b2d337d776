// The command line as one options value, or the refusal that ends the run.
#ifndef ZOLVANE_APP_COMMAND_LINE_H_
#define ZOLVANE_APP_COMMAND_LINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

enum TCommand {
  cmdList,
  cmdExtractAll,
  cmdExtractOne,
  cmdHelp,
  cmdError,
  cmdTest,      // test every image, write nothing
  cmdJson,      // the listing as one JSON document
  cmdLongHelp,  // "--help": the help and the newer commands
  cmdVersion,   // "--version"
};

struct TOptions {
  TCommand command = cmdError;
  std::string selected_file;    // as typed
  std::string output_dir;       // as typed by the parse; a full path after CheckPaths
  std::int32_t gcm_number = 0;  // cmdExtractOne: the image's number, from 1
};

struct TRefusal {
  enum TKind {
    kNoArguments,  // answered with the help
    kInvalidSwitch,
    kInvalidNumber,
    kFileNotFound,
    kDirectoryNotFound,
  };
  TKind kind;
  std::string subject;  // the argument or path the refusal shows

  bool operator==(const TRefusal& other) const {
    return kind == other.kind && subject == other.subject;
  }
};

// The arguments after the program's own name as options, without looking at
// the file system.
std::variant<TOptions, TRefusal> ParseCommandLine(const std::vector<std::string>& arguments);

// Tests that the selected file exists and, for the extract commands, expands
// the output directory to a full path and tests that it exists.
std::optional<TRefusal> CheckPaths(TOptions& options);

#endif  // ZOLVANE_APP_COMMAND_LINE_H_
