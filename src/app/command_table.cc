#include "app/command_table.h"

#include <iterator>

#include "app/commands.h"
#include "app/json_listing.h"
#include "app/screens.h"
#include "rtl/text.h"

namespace {

constexpr const char* kDone = "Woohoo... Everything's done !";

}  // namespace

// In the order of the help screens.
const TCommandRow kCommands[] = {
    // word, whole argument, help line, help section, gap before,
    // needs, writes files, for scripts, plain, closing line, run
    {"l", false, "-l          List all the contents of <multi.gcm>", THelpSection::kClassic, false,
     TNeeds::kContainer, false, false, false, kDone, RunList},
    {"a", false, "-a          Extract all contained into <multi.gcm> to [dir]",
     THelpSection::kClassic, false,  //
     TNeeds::kContainerAndDirectory, true, false, false, kDone, RunExtractAll},
    {"e", false, "-e [X]      Extract from <multi.gcm> the [X]th image to [dir]",
     THelpSection::kClassic, false,  //
     TNeeds::kNumberContainerAndDirectory, true, false, false, kDone, RunExtractOne},
    {"help", false, "-help or -h Show this help", THelpSection::kClassic, true,  //
     TNeeds::kNothing, false, false, false, nullptr, RunHelp},
    // Only the whole argument "-h" is the short help: "/h" is no switch.
    {"-h", true, nullptr, THelpSection::kNone, false,  //
     TNeeds::kNothing, false, false, false, nullptr, RunHelp},
    {"t", false, "-t          Test every image of <multi.gcm>, writing nothing",
     THelpSection::kMore, false,  //
     TNeeds::kContainer, false, false, true, nullptr, RunTest},
    {"j", false, "-j          List <multi.gcm> as one JSON document", THelpSection::kMore, false,
     TNeeds::kContainer, false, true, true, nullptr, RunJson},
    {"--help", true, "--help      Show this help", THelpSection::kMore, false,  //
     TNeeds::kNothing, false, false, false, nullptr, RunLongHelp},
    {"--version", true, "--version   Show the version", THelpSection::kMore, false,  //
     TNeeds::kNothing, false, true, true, nullptr, RunVersion},
};
const std::size_t kCommandCount = std::size(kCommands);

const TCommandRow* FindCommand(std::string_view first_argument) {
  const std::string whole = rtl::LowerCase(first_argument);
  // Whatever the first character is, a hyphen, a slash or a letter, it only
  // introduces the switch word.
  const std::string switch_word = whole.substr(1);
  for (const TCommandRow& row : kCommands) {
    if (row.word == (row.whole_argument ? whole : switch_word)) return &row;
  }
  return nullptr;
}

bool IsCommand(const TCommandRow& command, std::string_view word) {
  return !command.whole_argument && word == command.word;
}
