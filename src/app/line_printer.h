// Everything the front end prints goes through a line printer handed to it:
// standard output with colour, the in-place progress line, and warnings on
// standard error. One printer talks to the console; tests record.
#ifndef ZOLVANE_APP_LINE_PRINTER_H_
#define ZOLVANE_APP_LINE_PRINTER_H_

#include <cstdint>
#include <string>
#include <string_view>

// Windows console colour numbers: 1 blue, 2 green, 4 red, 8 intense.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLightGray = 7;
constexpr std::uint8_t kLightBlue = 9;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kLightMagenta = 13;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;
// Light grey on black: every coloured piece of output returns to it.
constexpr std::uint8_t kNormalColor = kLightGray;

class TLinePrinter {
 public:
  virtual ~TLinePrinter() = default;

  // Standard output, in the colours set last.
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLn(std::string_view text = {}) = 0;
  virtual void SetColors(std::uint8_t foreground, std::uint8_t background) = 0;
  // Sends what standard output holds on its way: before an image's long
  // work in runs with options, so that a log holds every line written before
  // it, also when the run is killed meanwhile.
  virtual void Flush() = 0;

  // One line on standard error, after everything written so far to standard
  // output: for warnings that belong after the output they concern.
  virtual void WriteErrLn(std::string_view line) = 0;

  // Where hostile text could drive a screen.
  virtual bool IsTerminal() const = 0;
  virtual bool ErrIsTerminal() const = 0;

  // The in-place line: MarkLineStart remembers where the cursor is, and
  // ReturnToLineStart moves back there, so that the next line replaces it.
  // Where there is no cursor, each update stays a line of its own.
  virtual void MarkLineStart() = 0;
  virtual void ReturnToLineStart() = 0;

  // Outside text (a path, an argument) as standard output (error) may show
  // it: on a terminal, its control characters as "?", so that it cannot
  // drive the screen; elsewhere as it is.
  std::string Shown(std::string_view text) const;
  std::string ShownOnErr(std::string_view text) const;

  // `text` in the given colour, then the normal colour again.
  void WriteColored(std::string_view text, std::uint8_t foreground,
                    std::uint8_t background = kBlack);
  // "Error: " in red, then the message and a line end.
  void WriteError(std::string_view message);
};
// The console of the process, through the run-time layer.
class TSystemLinePrinter : public TLinePrinter {
 public:
  void Write(std::string_view text) override;
  void WriteLn(std::string_view text) override;
  void SetColors(std::uint8_t foreground, std::uint8_t background) override;
  void Flush() override;
  void WriteErrLn(std::string_view line) override;
  bool IsTerminal() const override;
  bool ErrIsTerminal() const override;
  void MarkLineStart() override;
  void ReturnToLineStart() override;

 private:
  int line_x_ = 0;
  int line_y_ = 0;
};

#endif  // ZOLVANE_APP_LINE_PRINTER_H_
