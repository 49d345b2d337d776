// Standard output: one buffered text stream, with the console's colour and
// cursor control.
//
// On a terminal every completed line goes out at once; into a file or a pipe
// the text goes out when the buffer fills, when flushed and at the end of the
// run. A write
// that fails raises EInOutError.
//
// The buffer, the colour and the tracked cursor are the process's own: they
// belong to the command line's process (zolvane_rtl_process), and only its
// front end writes here; the layers below it print nothing.
#ifndef ZOLVANE_RTL_CONSOLE_H_
#define ZOLVANE_RTL_CONSOLE_H_

#include <cstdint>
#include <string_view>

namespace rtl {

extern const char kLineEnd[];

void Write(std::string_view text);
void WriteLn(std::string_view text = {});
// Everything written so far goes out now.
void Flush();

// Writes one line to standard error, after everything buffered for standard
// output: for warnings that belong after the output they concern. Failures
// are ignored, as there is nowhere left to report them.
void WriteErrLn(std::string_view text);

// True when standard output (error) is a terminal, where hostile text could
// drive the screen.
bool StdOutIsTerminal();
bool StdErrIsTerminal();

// Console colour as a Windows text attribute: foreground + 16 * background,
// colours 0 to 15 with 1 blue, 2 green, 4 red, 8 intense. 7 is the normal
// colour. Ignored when standard output is no console.
void SetTextAttribute(std::uint16_t attribute);

// Cursor position in the console (zero-based column and row). Ignored, and
// (0, 0), when standard output is no console.
void SetCursorPosition(int x, int y);
void GetCursorPosition(int& x, int& y);

}  // namespace rtl

#endif  // ZOLVANE_RTL_CONSOLE_H_
