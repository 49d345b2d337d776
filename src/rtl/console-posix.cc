// The console on POSIX: ANSI escape sequences on a terminal, nothing
// elsewhere.
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rtl/console.h"
#include "rtl/errors.h"
#include "rtl/posix.h"
#include "rtl/process_platform.h"
#include "rtl/text.h"

namespace rtl {

const char kLineEnd[] = "\n";

namespace {

// Standard output is a terminal; it takes cursor control; and colour.
bool std_out_is_terminal = false;
bool cursor_control = false;
bool colour = false;

// The colour last queued for the terminal; read by signal handlers.
std::atomic<std::uint16_t> current_attribute{7};

// A terminal cannot be asked where its cursor is, so it is tracked from what
// is written: columns, line ends and lines wrapped at the terminal's width.
struct TrackedCursor {
  int column = 0;
  int row = 0;
  int width = 80;
} cursor;

void ReadTerminalWidth() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) cursor.width = size.ws_col;
}

// The ANSI colour of each Windows one: Windows colour bits are blue 1,
// green 2, red 4; ANSI's are red 1, green 2, blue 4.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The SGR sequence for a Windows text attribute, without allocating (for
// signal handlers); returns its length.
std::size_t FormatSgr(std::uint16_t attribute, char (&sgr)[24]) {
  std::size_t length = 0;
  auto put_code = [&](int code) {
    sgr[length++] = ';';
    if (code >= 100) sgr[length++] = static_cast<char>('0' + code / 100);
    sgr[length++] = static_cast<char>('0' + code / 10 % 10);
    sgr[length++] = static_cast<char>('0' + code % 10);
  };
  sgr[length++] = '\x1b';
  sgr[length++] = '[';
  sgr[length++] = '0';
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 15;
  if (attribute != 7) {
    put_code((foreground & 8 ? 90 : 30) + kAnsiColour[foreground & 7]);
    if (background != 0) put_code((background & 8 ? 100 : 40) + kAnsiColour[background & 7]);
  }
  sgr[length++] = 'm';
  return length;
}

void WriteSgr(std::uint16_t attribute) {
  char sgr[24];
  ssize_t ignored = write(STDOUT_FILENO, sgr, FormatSgr(attribute, sgr));
  (void)ignored;
}

}  // namespace

namespace posix {

void InitConsole() {
  std_out_is_terminal = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  const char* no_color = std::getenv("NO_COLOR");
  cursor_control = std_out_is_terminal && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  colour = cursor_control && (no_color == nullptr || no_color[0] == '\0');
  if (cursor_control) ReadTerminalWidth();
}

bool SendsColour() {
  return colour;
}

// The terminal may hold a colour whose reset is still in the buffer, so the
// reset goes out whatever colour was queued last.
void ResetTerminalColour() {
  if (colour) WriteSgr(7);
}

void RestoreTerminalColour() {
  if (colour) WriteSgr(current_attribute.load());
}

}  // namespace posix

namespace platform {

bool StdOutIsConsole() {
  return std_out_is_terminal;
}

bool StdErrIsConsole() {
  return isatty(STDERR_FILENO) == 1;
}

void WriteStdOut(const char* data, std::size_t size) {
  if (WriteAll(STDOUT_FILENO, data, size)) return;
  if (errno == EBADF) RaiseInOutError(kErrorNotOpenForOutput);
  RaiseLastError();
}

std::string FromUtf8(std::string_view text) {
  return std::string(text);
}

void WriteStdErr(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

void WriteStdErrText(std::string_view text) {
  WriteStdErr(text);
}

void NoteText(std::string_view text) {
  if (!cursor_control) return;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++cursor.row;
      cursor.column = 0;
    } else if (byte == '\r') {
      cursor.column = 0;
    }
    // One character: its lead byte and the continuation bytes behind it.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    if (byte >= 0x20) {
      // A character that does not fit in what is left of the line starts the
      // next one, as the terminal wraps it.
      const int columns = DisplayWidth(text.substr(i, end - i));
      if (columns > 0 && cursor.column + columns > cursor.width) {
        ++cursor.row;
        cursor.column = 0;
      }
      cursor.column += columns;
    }
    i = end;
  }
}

}  // namespace platform

void SetTextAttribute(std::uint16_t attribute) {
  if (!colour || attribute == current_attribute.load()) return;
  char sgr[24];
  AppendToStdOut(std::string_view(sgr, FormatSgr(attribute, sgr)));
  current_attribute.store(attribute);
}

void SetCursorPosition(int x, int y) {
  if (!cursor_control) return;
  std::string moves = "\r";
  if (cursor.row > y) moves += "\x1b[" + std::to_string(cursor.row - y) + "A";
  if (cursor.row < y) moves += "\x1b[" + std::to_string(y - cursor.row) + "B";
  if (x > 0) moves += "\x1b[" + std::to_string(x) + "C";
  AppendToStdOut(moves);
  cursor.column = x;
  cursor.row = y;
}

void GetCursorPosition(int& x, int& y) {
  if (cursor_control) ReadTerminalWidth();
  x = cursor.column;
  y = cursor.row;
}

}  // namespace rtl
