/*
 * Implements the printer's shared helpers over Write, WriteLn and SetColors, and
 * TSystemLinePrinter, which passes each call to the run time's console functions. Shown and
 * ShownOnErr escape control bytes only for a stream that is a terminal, so redirected output keeps
 * names byte for byte.
 */
#include "app/line_printer.h"

#include "disc/title_text.h"
#include "rtl/console.h"

std::string TLinePrinter::Shown(std::string_view text) const {
  return IsTerminal() ? title_text::EscapeControlBytes(text) : std::string(text);
}

std::string TLinePrinter::ShownOnErr(std::string_view text) const {
  return ErrIsTerminal() ? title_text::EscapeControlBytes(text) : std::string(text);
}

void TLinePrinter::WriteColored(std::string_view text, std::uint8_t foreground,
                                std::uint8_t background) {
  SetColors(foreground, background);
  Write(text);
  // The normal colour is restored after each coloured piece, so callers do not reset it
  // themselves.
  SetColors(kNormalColor, kBlack);
}

void TLinePrinter::WriteError(std::string_view message) {
  WriteColored("Error: ", kLightRed);
  WriteLn(message);
}

void TSystemLinePrinter::Write(std::string_view text) {
  rtl::Write(text);
}

void TSystemLinePrinter::WriteLn(std::string_view text) {
  rtl::WriteLn(text);
}

void TSystemLinePrinter::SetColors(std::uint8_t foreground, std::uint8_t background) {
  // An addition, not an or: the background lands in bits 4 to 7.
  rtl::SetTextAttribute(static_cast<std::uint16_t>(foreground + 16 * background));
}

void TSystemLinePrinter::Flush() {
  rtl::Flush();
}

void TSystemLinePrinter::WriteErrLn(std::string_view line) {
  rtl::WriteErrLn(line);
}

bool TSystemLinePrinter::IsTerminal() const {
  return rtl::StdOutIsTerminal();
}

bool TSystemLinePrinter::ErrIsTerminal() const {
  return rtl::StdErrIsTerminal();
}

void TSystemLinePrinter::MarkLineStart() {
  // Stores the cursor position so that ReturnToLineStart can move back to it and the line can be
  // rewritten in place.
  rtl::GetCursorPosition(line_x_, line_y_);
}

void TSystemLinePrinter::ReturnToLineStart() {
  rtl::SetCursorPosition(line_x_, line_y_);
}
