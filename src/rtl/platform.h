// What each platform's files supply to the shared parts of the run-time
// layer. Only the files of this directory include it.
#ifndef ZOLVANE_RTL_PLATFORM_H_
#define ZOLVANE_RTL_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl::platform {

// Prepares signals and the console, and gives every argument, the
// executable's path first (never empty); called once, first.
std::vector<std::string> Init(int argc, char** argv);

// Offset of a code address in the executable's image, for the error report.
std::uint32_t ImageOffset(const void* code_address);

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

// ".zolvane-" and six random characters.
std::string TemporaryFileName();

// Until called again, an interruption of the process removes the file at
// `path` (kept by the caller) on its way out; null for none.
void RemoveOnInterrupt(const char* path);
// That file, for the platform's interrupt handlers: safe in a signal handler.
const char* PathRemovedOnInterrupt();

// Called with every piece of text the tool writes, before it is buffered.
void NoteText(std::string_view text);

}  // namespace rtl::platform

namespace rtl {

// The shared standard output stream, for the platform's console control.
void AppendToStdOut(std::string_view bytes);  // buffered, not seen by NoteText
void WriteOutStdOut();                        // everything buffered goes out now

}  // namespace rtl

#endif  // ZOLVANE_RTL_PLATFORM_H_
