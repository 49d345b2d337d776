// The console on POSIX: ANSI escape sequences on a terminal, nothing
// elsewhere.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rtl/console.h"
#include "rtl/errors.h"
#include "rtl/platform.h"
#include "rtl/posix.h"
#include "rtl/text.h"

namespace rtl {

const char kLineEnd[] = "\n";

namespace {

// Standard output is a terminal; and it takes colour and cursor control.
bool std_out_is_terminal = false;
bool terminal_control = false;

// The colour last queued for the terminal.
std::uint16_t current_attribute = 7;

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

// The terminal may hold a colour whose reset is still in the buffer, so the
// reset goes out whatever colour was queued last.
void ResetColourAndReraise(int signal_number) {
  static const char kReset[] = "\x1b[0m";
  ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof(kReset) - 1);
  (void)ignored;
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

namespace posix {

void InitConsole() {
  std_out_is_terminal = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  const char* no_color = std::getenv("NO_COLOR");
  terminal_control = std_out_is_terminal && !(term != nullptr && std::strcmp(term, "dumb") == 0) &&
                     (no_color == nullptr || no_color[0] == '\0');
  if (terminal_control) {
    ReadTerminalWidth();
    signal(SIGINT, ResetColourAndReraise);
    signal(SIGTERM, ResetColourAndReraise);
  }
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
  if (posix::WriteAll(STDOUT_FILENO, data, size)) return;
  if (errno == EBADF) RaiseInOutError(kErrorNotOpenForOutput);
  posix::RaiseErrno();
}

std::string FromUtf8(std::string_view text) {
  return std::string(text);
}

void WriteStdErr(std::string_view text) {
  posix::WriteAll(STDERR_FILENO, text.data(), text.size());
}

void WriteStdErrText(std::string_view text) {
  WriteStdErr(text);
}

void NoteText(std::string_view text) {
  if (!terminal_control) return;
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
  if (!terminal_control || attribute == current_attribute) return;
  // Windows colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
  static const int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 15;
  std::string sgr = "\x1b[0";
  if (attribute != 7) {
    sgr += ';' + std::to_string((foreground & 8 ? 90 : 30) + kAnsiColour[foreground & 7]);
    if (background != 0) {
      sgr += ';' + std::to_string((background & 8 ? 100 : 40) + kAnsiColour[background & 7]);
    }
  }
  sgr += 'm';
  AppendToStdOut(sgr);
  current_attribute = attribute;
}

void SetCursorPosition(int x, int y) {
  if (!terminal_control) return;
  std::string moves = "\r";
  if (cursor.row > y) moves += "\x1b[" + std::to_string(cursor.row - y) + "A";
  if (cursor.row < y) moves += "\x1b[" + std::to_string(y - cursor.row) + "B";
  if (x > 0) moves += "\x1b[" + std::to_string(x) + "C";
  AppendToStdOut(moves);
  cursor.column = x;
  cursor.row = y;
}

void GetCursorPosition(int& x, int& y) {
  if (terminal_control) ReadTerminalWidth();
  x = cursor.column;
  y = cursor.row;
}

}  // namespace rtl
