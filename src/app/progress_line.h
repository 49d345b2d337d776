// The progress line of a copy or a read.
#ifndef ZOLVANE_APP_PROGRESS_LINE_H_
#define ZOLVANE_APP_PROGRESS_LINE_H_

#include <chrono>
#include <cstdint>
#include <functional>

#include "app/line_printer.h"

// Rewritten in place on a terminal, which gets at most one update every
// 20 ms, and always the last. A console that is slow to draw (Windows',
// above all under Wine) waits five times as long as its last update took, so
// that drawing never takes more than a sixth of a copy's time. Redirected,
// every update is a line of its own.
class TProgressLine {
 public:
  using TRender = std::function<void(std::uint64_t done, std::uint64_t total)>;
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  // Marks the line's start. `render` writes one update as one line.
  TProgressLine(TLinePrinter& printer, TRender render,
                TClock clock = std::chrono::steady_clock::now);

  void Update(std::uint64_t done, std::uint64_t total);
  // Shows the last update if it was held back.
  void Finish();

 private:
  void Show(std::uint64_t done, std::uint64_t total);

  TLinePrinter& printer_;
  TRender render_;
  TClock clock_;
  std::chrono::steady_clock::time_point last_shown_{};
  std::chrono::steady_clock::duration pause_{};  // from one update to the next
  bool shown_ = false;
  bool held_back_ = false;
  std::uint64_t held_done_ = 0;
  std::uint64_t held_total_ = 0;
};

#endif  // ZOLVANE_APP_PROGRESS_LINE_H_
