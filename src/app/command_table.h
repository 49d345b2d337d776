// The tool's commands, one row each: what parsing, the help screens and the
// main sequence know of a command. A new command is a row and its function.
#ifndef ZOLVANE_APP_COMMAND_TABLE_H_
#define ZOLVANE_APP_COMMAND_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TRun;

enum class TCommand : std::uint8_t {
  kList,        // -l
  kExtractAll,  // -a
  kExtractOne,  // -e
  kHelp,        // -help
  kShortHelp,   // -h
  kTest,        // -t
  kJson,        // -j
  kLongHelp,    // --help
  kVersion,     // --version
};

// Some of the commands: those an option applies to.
class TCommandSet {
 public:
  constexpr TCommandSet() = default;
  constexpr TCommandSet(TCommand command) : bits_(Bit(command)) {}  // NOLINT: a set of one

  constexpr bool Contains(TCommand command) const { return (bits_ & Bit(command)) != 0; }
  constexpr TCommandSet operator|(TCommandSet other) const { return FromBits(bits_ | other.bits_); }

 private:
  static constexpr std::uint32_t Bit(TCommand command) {
    return std::uint32_t{1} << static_cast<unsigned>(command);
  }
  static constexpr TCommandSet FromBits(std::uint32_t bits) {
    TCommandSet set;
    set.bits_ = bits;
    return set;
  }

  std::uint32_t bits_ = 0;
};

constexpr TCommandSet operator|(TCommand first, TCommand second) {
  return TCommandSet(first) | second;
}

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

// Rows name their fields; a field left out takes its default.
struct TCommandRow {
  TCommand id;
  // The switch word after the switch's first character, without regard to
  // case ("l" for -l, /l, -L); or, when `whole_argument`, the whole first
  // argument ("--help").
  const char* word;
  bool whole_argument = false;
  // Its help line after the indentation, and where the help lists it.
  const char* help = nullptr;
  THelpSection section = THelpSection::kNone;
  bool gap_before = false;  // an empty help line before it
  TNeeds needs = TNeeds::kNothing;
  bool writes_files = false;
  // For scripts: no banner and no count line, and refusals and errors
  // without colour on standard error, so that standard output holds only
  // what the command writes.
  bool for_scripts = false;
  // No colour beyond the banner's.
  bool plain = false;
  // After the command's images; null for none.
  const char* closing_line = nullptr;
  TCommandResult (*run)(const TRun& run);
};

extern const TCommandRow kCommands[];
extern const std::size_t kCommandCount;

// The row that the first argument selects, or null.
const TCommandRow* FindCommand(std::string_view first_argument);

#endif  // ZOLVANE_APP_COMMAND_TABLE_H_
