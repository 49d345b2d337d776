// What each platform's files supply to the command line's process: its
// arguments, its standard streams and console, and its interrupt handlers.
// Only the files of the process's library (zolvane_rtl_process) include it.
#ifndef ZOLVANE_RTL_PROCESS_PLATFORM_H_
#define ZOLVANE_RTL_PROCESS_PLATFORM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/platform.h"

namespace rtl::platform {

// Prepares signals and the console, and gives every argument, the
// executable's path first (never empty); called once, first.
std::vector<std::string> Init(int argc, char** argv);

// True when standard output is a console, where completed lines go out at
// once; false for files and pipes.
bool StdOutIsConsole();
bool StdErrIsConsole();

// Writes all bytes to standard output or raises EInOutError.
void WriteStdOut(const char* data, std::size_t size);

// The run time's UTF-8 messages in the text encoding of the platform.
std::string FromUtf8(std::string_view text);

// Writes the error report to standard error as the platform wants its text;
// failures are ignored, since nothing is left to report them to.
void WriteStdErr(std::string_view text);

// Writes the tool's own text to standard error, as it writes standard
// output; failures are ignored.
void WriteStdErrText(std::string_view text);

// Called with every piece of text the tool writes, before it is buffered.
void NoteText(std::string_view text);

// What the process's interrupt clean-up (InterruptCleanup()) holds now, for
// the platform's interrupt handlers: safe in a signal handler.
const char* PathRemovedOnInterrupt();
const TRenamedOnInterrupt* FileRenamedOnInterrupt();

}  // namespace rtl::platform

namespace rtl {

// The shared standard output stream, for the platform's console control.
void AppendToStdOut(std::string_view bytes);  // buffered, not seen by NoteText
void WriteOutStdOut();                        // everything buffered goes out now

}  // namespace rtl

#endif  // ZOLVANE_RTL_PROCESS_PLATFORM_H_
