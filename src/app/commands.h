// The commands that work on an open container: list, extract all, extract
// one, and test.
#ifndef ZOLVANE_APP_COMMANDS_H_
#define ZOLVANE_APP_COMMANDS_H_

#include "app/command_table.h"
#include "app/run.h"

// -l and -a: every image of the table, reported (and extracted).
TCommandResult RunEachImage(const TRun& run);
TCommandResult RunExtractOne(const TRun& run);
TCommandResult RunTest(const TRun& run);

#endif  // ZOLVANE_APP_COMMANDS_H_
