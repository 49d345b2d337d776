// What the Windows files of the run-time layer share.
#ifndef ZOLVANE_RTL_WIN32_H_
#define ZOLVANE_RTL_WIN32_H_

#include <windows.h>

#include <cstddef>

namespace rtl::win32 {

// Raises EInOutError for GetLastError().
[[noreturn]] void RaiseLastError();

// Writes all bytes to `handle`; false with GetLastError set when it fails.
bool WriteAll(HANDLE handle, const char* data, std::size_t size);

// Reads and writes go in pieces that a DWORD count holds.
constexpr std::size_t kMaxTransfer = 1u << 30;

// Notes whether standard output is a console; called once, first.
void InitConsole();

}  // namespace rtl::win32

#endif  // ZOLVANE_RTL_WIN32_H_
