#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <string>

#include "recording_printer.h"

namespace {

using std::chrono::milliseconds;

// Updates at the given times (ms) on a clock of the test's own, each drawn
// in `drawing` ms; the lines the printer got.
std::string Shown(bool terminal, std::initializer_list<int> times, int drawing = 0) {
  TRecordingPrinter printer;
  printer.terminal = terminal;
  std::chrono::steady_clock::time_point now{};
  TProgressLine progress(
      printer,
      [&](std::uint64_t done, std::uint64_t) {
        printer.WriteLn(std::to_string(done));
        now += milliseconds(drawing);
      },
      [&] { return now; });
  std::uint64_t done = 0;
  for (int time : times) {
    now = std::chrono::steady_clock::time_point(milliseconds(time));
    progress.Update(++done, 100);
  }
  progress.Finish();
  return printer.out;
}

TEST(ProgressLineTest, ATerminalGetsAnUpdateEvery20MsAndAlwaysTheLast) {
  const struct {
    const char* name;
    bool terminal;
    std::initializer_list<int> times;
    const char* shown;
  } cases[] = {
      {"redirected, every update is a line", false, {0, 1, 2, 3}, "1\n2\n3\n4\n"},
      {"the first at once, then 20 ms apart", true, {0, 5, 19, 20, 30, 41}, "1\n4\n6\n"},
      {"the last held back is shown at the end", true, {0, 5, 10}, "1\n3\n"},
      {"nothing held back, nothing more", true, {0, 25}, "1\n2\n"},
      {"no update, no line", true, {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.terminal, c.times), c.shown) << c.name;
}

TEST(ProgressLineTest, ASlowTerminalWaitsFiveTimesItsDrawingTime) {
  // Each update takes 10 ms to draw: the next one comes 50 ms after it.
  EXPECT_EQ(Shown(true, {0, 30, 59, 61, 100, 200}, 10), "1\n4\n6\n");
}

}  // namespace
