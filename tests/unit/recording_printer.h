// A line printer that records what the commands print, so that they are
// tested in process: standard output and standard error as text, each
// progress update on a line of its own as when redirected.
#ifndef ZOLVANE_TESTS_UNIT_RECORDING_PRINTER_H_
#define ZOLVANE_TESTS_UNIT_RECORDING_PRINTER_H_

#include <string>

#include "app/line_printer.h"

class TRecordingPrinter : public TLinePrinter {
 public:
  std::string out;
  std::string err;
  // Colour changes show in `out` as "{fg}" ("{fg/bg}" on a background) when
  // asked for.
  bool show_colors = false;
  bool terminal = false;      // both streams
  bool err_terminal = false;  // standard error alone

  void Write(std::string_view text) override { out += text; }
  void WriteLn(std::string_view text) override {
    out += text;
    out += '\n';
  }
  void SetColors(std::uint8_t foreground, std::uint8_t background) override {
    if (!show_colors) return;
    out += "{" + std::to_string(foreground);
    if (background != kBlack) out += "/" + std::to_string(background);
    out += "}";
  }
  void Flush() override {}
  void WriteErrLn(std::string_view line) override {
    err += line;
    err += '\n';
  }
  bool IsTerminal() const override { return terminal; }
  bool ErrIsTerminal() const override { return terminal || err_terminal; }
  void MarkLineStart() override {}
  void ReturnToLineStart() override {}
};

#endif  // ZOLVANE_TESTS_UNIT_RECORDING_PRINTER_H_
