/*
 * Throttles the progress line on a terminal. Update either draws at once or holds back the newest
 * values, and Finish draws what was held. Show times each drawing and sets the pause before the
 * next one to the larger of 20 ms and five times that time: 10 ms of drawing gives a 50 ms pause.
 */
#include "app/progress_line.h"

#include <algorithm>
#include <utility>

namespace {

// Faster than anyone reads, slow enough that drawing is never what a copy
// waits for.
constexpr std::chrono::milliseconds kInterval{20};
constexpr int kPauseByDrawingTime = 5;

}  // namespace

TProgressLine::TProgressLine(TLinePrinter& printer, TRender render, TClock clock)
    : printer_(printer), render_(std::move(render)), clock_(std::move(clock)) {
  // Marked here, before any update, so that every Show returns to the same start.
  printer_.MarkLineStart();
}

void TProgressLine::Update(std::uint64_t done, std::uint64_t total) {
  if (printer_.IsTerminal() && shown_ && clock_() - last_shown_ < pause_) {
    held_back_ = true;
    held_done_ = done;
    held_total_ = total;
    return;
  }
  Show(done, total);
}

void TProgressLine::Finish() {
  if (held_back_) Show(held_done_, held_total_);
}

void TProgressLine::Show(std::uint64_t done, std::uint64_t total) {
  const bool terminal = printer_.IsTerminal();
  const auto start = terminal ? clock_() : std::chrono::steady_clock::time_point{};
  printer_.ReturnToLineStart();
  render_(done, total);
  held_back_ = false;
  shown_ = true;
  if (!terminal) return;
  last_shown_ = clock_();
  pause_ = std::max<std::chrono::steady_clock::duration>(
      kInterval, kPauseByDrawingTime * (last_shown_ - start));
}
