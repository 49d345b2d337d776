// The console on Windows, through the console API; nothing when standard
// output is redirected.
#include <string>

#include "rtl/console.h"
#include "rtl/errors.h"
#include "rtl/platform.h"
#include "rtl/win32.h"

namespace rtl {

const char kLineEnd[] = "\r\n";

namespace {

bool std_out_is_console = false;

// Standard output as a console handle, or null when it is none.
HANDLE ConsoleOut() {
  if (!std_out_is_console) return nullptr;
  // Each piece of text shows in the colour that was set for it.
  WriteOutStdOut();
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

}  // namespace

namespace win32 {

void InitConsole() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std_out_is_console =
      out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_CHAR;
}

}  // namespace win32

namespace platform {

bool StdOutIsConsole() {
  return std_out_is_console;
}

bool StdErrIsConsole() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  return err != nullptr && err != INVALID_HANDLE_VALUE && GetFileType(err) == FILE_TYPE_CHAR;
}

void WriteStdOut(const char* data, std::size_t size) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) RaiseInOutError(kErrorNotOpenForOutput);
  if (!win32::WriteAll(out, data, size)) {
    // A standard handle that names nothing (Wine's for a closed descriptor)
    // is a standard output that cannot be used, as a missing one is.
    if (GetLastError() == ERROR_INVALID_HANDLE) RaiseInOutError(kErrorNotOpenForOutput);
    win32::RaiseLastError();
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
  if (err != nullptr && err != INVALID_HANDLE_VALUE) win32::WriteAll(err, text.data(), text.size());
}

void WriteStdErr(std::string_view text) {
  // The console shows the OEM code page; the report's text is ANSI.
  std::string oem(text);
  CharToOemA(oem.c_str(), oem.data());
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE) win32::WriteAll(err, oem.data(), oem.size());
}

void NoteText(std::string_view) {}

}  // namespace platform

//
// The console calls fail when standard output is redirected; so does the
// tool's console control, without a word.

void SetTextAttribute(std::uint16_t attribute) {
  if (HANDLE out = ConsoleOut()) SetConsoleTextAttribute(out, attribute);
}

void SetCursorPosition(int x, int y) {
  if (HANDLE out = ConsoleOut()) {
    COORD position{static_cast<SHORT>(x), static_cast<SHORT>(y)};
    SetConsoleCursorPosition(out, position);
  }
}

void GetCursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE out = ConsoleOut();
  if (out != nullptr && GetConsoleScreenBufferInfo(out, &info)) {
    x = info.dwCursorPosition.X;
    y = info.dwCursorPosition.Y;
  }
}

}  // namespace rtl
