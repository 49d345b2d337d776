// What the POSIX files of the run-time layer share.
#ifndef ZOLVANE_RTL_POSIX_H_
#define ZOLVANE_RTL_POSIX_H_

#include <cstddef>

namespace rtl::posix {

// The I/O error code for an errno value.
int ErrorCodeOf(int error_number);

// Raises EInOutError for the current errno.
[[noreturn]] void RaiseErrno();

// Writes all bytes, going on after short and interrupted writes; false with
// errno set when the system refuses.
bool WriteAll(int fd, const char* data, std::size_t size);

// Sets up colour and cursor tracking.
void InitConsole();

// True when the terminal is sent colours.
bool SendsColour();

// Async-signal-safe: the terminal's default colour, or again the colour
// last set, written straight to standard output when colour is in use.
void ResetTerminalColour();
void RestoreTerminalColour();

}  // namespace rtl::posix

#endif  // ZOLVANE_RTL_POSIX_H_
