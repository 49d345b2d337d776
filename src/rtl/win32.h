// What the Windows files of the run-time layer share.
#ifndef ZOLVANE_RTL_WIN32_H_
#define ZOLVANE_RTL_WIN32_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/text.h"

namespace rtl::win32 {

// A file's handle as the run time keeps it, and back.
inline HANDLE Handle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}
inline std::intptr_t HandleValue(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

// Reads and writes go in pieces that a DWORD count holds.
inline DWORD Piece(std::size_t count) {
  constexpr std::size_t kMaxTransfer = 1u << 30;
  return static_cast<DWORD>(count < kMaxTransfer ? count : kMaxTransfer);
}

// The tool's UTF-8 text as the wide API's UTF-16, and back.
inline std::wstring Wide(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}
inline std::string Utf8(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// A UTF-8 path as every wide Win32 call on a path takes it: long paths made
// full and given the \\?\ prefix.
std::wstring WidePath(std::string_view utf8_path);

// The console, for the command line's process alone.
// Notes whether standard output is a console; called once, first.
void InitConsole();

// The console's normal colour again, when standard output is a console.
void ResetConsoleColour();

}  // namespace rtl::win32

#endif  // ZOLVANE_RTL_WIN32_H_
