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

// Sets up colour, cursor tracking and the signals that reset the colour.
void InitConsole();

}  // namespace rtl::posix

#endif  // ZOLVANE_RTL_POSIX_H_
