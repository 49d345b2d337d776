// The tool's commands, one row each: what parsing, the help screens and the
// main sequence know of a command. A new command is a row and its function.
#ifndef ZOLVANE_APP_COMMAND_TABLE_H_
#define ZOLVANE_APP_COMMAND_TABLE_H_

#include <cstddef>
#include <string_view>

struct TRun;

// What the command line must give after the switch.
enum class TNeeds {
  kNothing,
  kContainer,              // <multi.gcm>
  kContainerAndDirectory,  // <multi.gcm> [dir]
  kNumberContainerAndDirectory,
};

enum class THelpSection {
  kNone,     // not listed
  kClassic,  // the help's "Commands:"
  kMore,     // what "--help" adds
};

// How a run ends, for its exit code.
enum class TCommandResult {
  kDone,
  kDoneWithDamage,  // done, but some image is incomplete or damaged
  kNothingDone,     // e.g. the image number is out of range
};

struct TCommandRow {
  // The switch word after the switch's first character, without regard to
  // case ("l" for -l, /l, -L); or, when `whole_argument`, the whole first
  // argument ("--help").
  const char* word;
  bool whole_argument;
  // Its help line after the indentation, and where the help lists it.
  const char* help;
  THelpSection section;
  bool gap_before;  // an empty help line before it
  TNeeds needs;
  bool writes_files;
  // For scripts: no banner and no count line, and refusals and errors
  // without colour on standard error, so that standard output holds only
  // what the command writes.
  bool for_scripts;
  // No colour beyond the banner's.
  bool plain;
  // After the command's images; null for none.
  const char* closing_line;
  TCommandResult (*run)(const TRun& run);
};

extern const TCommandRow kCommands[];
extern const std::size_t kCommandCount;

// The row that the first argument selects, or null.
const TCommandRow* FindCommand(std::string_view first_argument);

// True when `command` is the row of switch `word` (the row's own word).
bool IsCommand(const TCommandRow& command, std::string_view word);

#endif  // ZOLVANE_APP_COMMAND_TABLE_H_
