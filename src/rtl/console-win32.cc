// The console on Windows, through the console API, its text through the wide
// API; nothing of the console API when standard output is redirected.
#include <algorithm>
#include <string>

#include "rtl/console.h"
#include "rtl/console_rows.h"
#include "rtl/errors.h"
#include "rtl/process_platform.h"
#include "rtl/win32.h"

namespace rtl {

const char kLineEnd[] = "\r\n";

namespace {

bool std_out_is_console = false;

// The rows written since the cursor was last asked for or placed, so that
// a line is found again after the buffer scrolled.
TConsoleRows rows_written;

// Standard output as a console handle, or null when it is none.
HANDLE ConsoleOut() {
  if (!std_out_is_console) return nullptr;
  // Each piece of text shows in the colour that was set for it.
  WriteOutStdOut();
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

// A console, not a file, a pipe or a device such as NUL.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// UTF-8 text to a console through its wide API, which shows every character
// whatever the console's code page; false with GetLastError set when it fails.
bool WriteConsoleText(HANDLE console, std::string_view text) {
  const std::wstring wide = win32::Wide(text);
  return platform::WriteAllWith(
      wide.data(), wide.size(), [console](const wchar_t* units, std::size_t count) -> std::size_t {
        std::size_t piece = std::min<std::size_t>(count, 8192);
        // A surrogate pair goes out in one piece, or the console shows two
        // wrong halves.
        if (piece < count && units[piece - 1] >= 0xD800 && units[piece - 1] < 0xDC00) --piece;
        DWORD written = 0;
        if (!WriteConsoleW(console, units, static_cast<DWORD>(piece), &written, nullptr)) return 0;
        if (written == 0) SetLastError(ERROR_WRITE_FAULT);  // asking again would never end
        return written;
      });
}

}  // namespace

namespace win32 {

void InitConsole() {
  std_out_is_console = IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

void ResetConsoleColour() {
  if (std_out_is_console) SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), 7);
}

}  // namespace win32

namespace platform {

bool StdOutIsConsole() {
  return std_out_is_console;
}

bool StdErrIsConsole() {
  return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

void WriteStdOut(const char* data, std::size_t size) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) RaiseInOutError(kErrorNotOpenForOutput);
  // Redirected, the text goes out as the UTF-8 bytes it is.
  bool written = std_out_is_console ? WriteConsoleText(out, std::string_view(data, size))
                                    : WriteAll(win32::HandleValue(out), data, size);
  if (!written) {
    // A standard handle that names nothing (Wine's for a closed descriptor)
    // is a standard output that cannot be used, as a missing one is.
    if (GetLastError() == ERROR_INVALID_HANDLE) RaiseInOutError(kErrorNotOpenForOutput);
    RaiseLastError();
  }
}

std::string FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int wide_length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), wide_length);
  int ansi_length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(ansi_length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, ansi.data(), ansi_length, nullptr,
                      nullptr);
  return ansi;
}

void WriteStdErrText(std::string_view text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(err)) {
    WriteConsoleText(err, text);
  } else if (err != nullptr && err != INVALID_HANDLE_VALUE) {
    WriteAll(win32::HandleValue(err), text.data(), text.size());
  }
}

void WriteStdErr(std::string_view text) {
  // The console shows the OEM code page; the report's text is ANSI.
  std::string oem(text);
  CharToOemA(oem.c_str(), oem.data());
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE) {
    WriteAll(win32::HandleValue(err), oem.data(), oem.size());
  }
}

void NoteText(std::string_view text) {
  if (std_out_is_console) rows_written.Written(text);
}

}  // namespace platform

//
// The console calls fail when standard output is redirected; so does the
// tool's console control, without a word.

void SetTextAttribute(std::uint16_t attribute) {
  if (HANDLE out = ConsoleOut()) SetConsoleTextAttribute(out, attribute);
}

void SetCursorPosition(int x, int y) {
  HANDLE out = ConsoleOut();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (out == nullptr || !GetConsoleScreenBufferInfo(out, &info)) return;
  // The row asked for has moved up with every row the buffer scrolled.
  y = rows_written.MoveTo(x, y, info.dwCursorPosition.Y);
  SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void GetCursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE out = ConsoleOut();
  if (out != nullptr && GetConsoleScreenBufferInfo(out, &info)) {
    x = info.dwCursorPosition.X;
    y = info.dwCursorPosition.Y;
    rows_written.Asked(x, y, info.dwSize.X);
  }
}

}  // namespace rtl
