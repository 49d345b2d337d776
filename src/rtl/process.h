// The program as a process: its arguments, its run and its exit code, and
// what an interruption of it cleans up. The command line's own, in its
// library zolvane_rtl_process with the console: the state of the process
// (the arguments, the standard output's buffer, the console's colour and
// cursor, the interrupt handlers and what they clean up) lives there, and
// only the front end links it.
#ifndef ZOLVANE_RTL_PROCESS_H_
#define ZOLVANE_RTL_PROCESS_H_

#include <string>
#include <string_view>
#include <vector>

#include "rtl/files.h"

namespace rtl {

// Runs `main_sequence` as the whole program: arguments from argc/argv (or the
// platform's own command line), standard output written out at every end, and
// an escaping error turned into the error report and exit code 1. Returns the
// process exit code.
int RunProgram(int argc, char** argv, int (*main_sequence)());

// Every argument; 0 is the running executable's path.
const std::vector<std::string>& Arguments();

// The running executable's file name, as the error report shows it.
std::string ExecutableFileName();

// What the process's interrupt handlers clean up, set up by RunProgram: the
// front end hands it to the temporary files it makes.
TInterruptCleanup& InterruptCleanup();

// A Windows command line as arguments: runs of characters up to code 32
// separate them, a double quote switches quoting on or off (quoted blanks
// belong to the argument, the quotes are dropped), a backslash is an ordinary
// character, and an argument of two double quotes alone is skipped.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

}  // namespace rtl

#endif  // ZOLVANE_RTL_PROCESS_H_
