/*
 * Holds the command table, listed in help-screen order, and finds the row that the first argument
 * selects. Each row carries its switch word, help line, what must follow the switch and the
 * function that runs it, so parsing, help and the main sequence all read one row. FindCommand
 * lowers the argument's case and compares each row either with the whole argument or with the text
 * after its first character.
 */
#include "app/command_table.h"

#include <iterator>

#include "app/commands.h"
#include "app/json_listing.h"
#include "app/screens.h"
#include "rtl/text.h"

namespace {

// Shared closing line of -l, -a and -e, printed after their images.
constexpr const char* kDone = "Woohoo... Everything's done !";

}  // namespace

// In the order of the help screens.
const TCommandRow kCommands[] = {
    {.id = TCommand::kList,
     .word = "l",
     .help = "-l          List all the contents of <multi.gcm>",
     .section = THelpSection::kClassic,
     .needs = TNeeds::kContainer,
     .closing_line = kDone,
     .run = RunList},
    {.id = TCommand::kExtractAll,
     .word = "a",
     .help = "-a          Extract all contained into <multi.gcm> to [dir]",
     .section = THelpSection::kClassic,
     .needs = TNeeds::kContainerAndDirectory,
     .writes_files = true,
     .closing_line = kDone,
     .run = RunExtractAll},
    {.id = TCommand::kExtractOne,
     .word = "e",
     .help = "-e [X]      Extract from <multi.gcm> the [X]th image to [dir]",
     .section = THelpSection::kClassic,
     .needs = TNeeds::kNumberContainerAndDirectory,
     .writes_files = true,
     .closing_line = kDone,
     .run = RunExtractOne},
    {.id = TCommand::kHelp,
     .word = "help",
     .help = "-help or -h Show this help",
     .section = THelpSection::kClassic,
     .gap_before = true,
     .run = RunHelp},
    // Only the whole argument "-h" is the short help: "/h" is no switch.
    {.id = TCommand::kShortHelp, .word = "-h", .whole_argument = true, .run = RunHelp},
    {.id = TCommand::kTest,
     .word = "t",
     .help = "-t          Test every image of <multi.gcm>, writing nothing",
     .section = THelpSection::kMore,
     .needs = TNeeds::kContainer,
     .plain = true,
     .run = RunTest},
    {.id = TCommand::kJson,
     .word = "j",
     .help = "-j          List <multi.gcm> as one JSON document",
     .section = THelpSection::kMore,
     .needs = TNeeds::kContainer,
     .for_scripts = true,
     .plain = true,
     .run = RunJson},
    {.id = TCommand::kLongHelp,
     .word = "--help",
     .whole_argument = true,
     .help = "--help      Show this help",
     .section = THelpSection::kMore,
     .run = RunLongHelp},
    {.id = TCommand::kVersion,
     .word = "--version",
     .whole_argument = true,
     .help = "--version   Show the version",
     .section = THelpSection::kMore,
     .for_scripts = true,
     .plain = true,
     .run = RunVersion},
};
// Taken from the array itself, so the exported count follows any row added or removed.
const std::size_t kCommandCount = std::size(kCommands);

const TCommandRow* FindCommand(std::string_view first_argument) {
  // Lowering first lets "-L", "/l" and "-l" select one row, and "--HELP" match "--help". The
  // argument must not be empty for the substr below; ParseCommandLine refuses an empty one before
  // calling.
  const std::string whole = rtl::LowerCase(first_argument);
  // Whatever the first character is, a hyphen, a slash or a letter, it only
  // introduces the switch word.
  const std::string switch_word = whole.substr(1);
  // The first matching row wins. "-help" gives switch word "help" and selects kHelp. "--help"
  // matches only as a whole argument, so it selects kLongHelp. "-h" matches no switch word ("h"),
  // but as a whole argument it selects kShortHelp. "/h" matches neither way.
  for (const TCommandRow& row : kCommands) {
    if (row.word == (row.whole_argument ? whole : switch_word)) return &row;
  }
  // ParseCommandLine turns this null into a kInvalidSwitch refusal.
  return nullptr;
}
