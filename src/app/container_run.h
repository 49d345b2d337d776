// One container of a run: opened, its table counted, the command run over
// it. A run over several containers calls this for each, sharing `shared`.
#ifndef ZOLVANE_APP_CONTAINER_RUN_H_
#define ZOLVANE_APP_CONTAINER_RUN_H_

#include <string>

#include "app/command_line.h"
#include "app/line_printer.h"
#include "app/run.h"

// Writes the container's count line (for the commands that show one), the
// table's warning, then what the command writes of its images; the closing
// line is the caller's. The container is closed when this returns, whatever
// happens inside.
TCommandResult RunContainer(TLinePrinter& printer, const TOptions& options,
                            const TCheckedPaths& paths, const std::string& container_path,
                            TRunShared& shared);

#endif  // ZOLVANE_APP_CONTAINER_RUN_H_
