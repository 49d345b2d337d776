// The main sequence: from the arguments through the container to the
// printer and the output files.
#ifndef ZOLVANE_APP_MAIN_SEQUENCE_H_
#define ZOLVANE_APP_MAIN_SEQUENCE_H_

#include <string>
#include <vector>

#include "app/line_printer.h"

// Exit codes that scripts can tell apart.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // also the run time's, for an error that ends the run
constexpr int kExitNothingDone = 2;
constexpr int kExitDamaged = 3;
constexpr int kExitRefused = 255;

// Runs the command line `arguments` (after the program's own name) and
// returns the exit code; a run-time failure escapes as rtl::EInOutError.
int RunMainSequence(TLinePrinter& printer, const std::vector<std::string>& arguments,
                    const std::string& program_name);

#endif  // ZOLVANE_APP_MAIN_SEQUENCE_H_
