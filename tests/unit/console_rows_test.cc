/*
 * Checks that TConsoleRows, told where a line starts and how wide the console is, then fed each
 * text written at that start, gives the row the line is on once the console reports the cursor's
 * row; each case builds a fresh tracker and asks again after every update.
 */
#include "rtl/console_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An update written at the line's start, where the console then shows the
// cursor, and the row the line is found on again.
struct Update {
  std::string text;
  int cursor_row;
  int line_row;
};

struct Case {
  const char* name;
  int width;
  int column, row;  // where the line starts
  std::vector<Update> updates;
};

TEST(ConsoleRowsTest, ALineIsFoundAgainAfterTheBufferScrolled) {
  // On the last row, 24, each "\r\n" scrolls once while the cursor stays on 24, so the line is
  // found on 23 every time, not 22 then 21; a row filled to the width wraps, and its line end
  // scrolls again, giving 22.
  const Case cases[] = {
      {"room below: nothing scrolls", 80, 0, 5, {{"10%\r\n", 6, 5}, {"20%\r\n", 6, 5}}},
      {"on the last row: each update would scroll it once more",
       80,
       0,
       24,
       {{"10%\r\n", 24, 23}, {"20%\r\n", 24, 23}, {"30%\r\n", 24, 23}}},
      {"after text on its row", 80, 7, 24, {{"10%\r\n", 24, 23}, {"20%\r\n", 24, 23}}},
      {"a full row wraps at once, its line end takes one more",
       10,
       0,
       24,
       {{"0123456789\r\n", 24, 22}}},
      {"a wide character that does not fit starts the next row",
       5,
       0,
       24,
       {{"ab\xE6\x97\xA5\xE6\x9C\xAC\r\n", 24, 22}}},
      {"a carriage return stays on its row", 80, 0, 24, {{"10%\r20%\r\n", 24, 23}}},
      {"scrolled out of the buffer: its top row", 80, 0, 0, {{"10%\r\n", 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rtl::TConsoleRows rows;
    rows.Asked(c.column, c.row, c.width);
    for (const Update& update : c.updates) {
      rows.Written(update.text);
      EXPECT_EQ(rows.MoveTo(c.column, c.row, update.cursor_row), update.line_row);
    }
  }
}

}  // namespace
