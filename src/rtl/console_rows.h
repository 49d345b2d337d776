// Where a line written on a Windows console lies now. The console scrolls
// its buffer when text passes its last row, moving every line up while the
// cursor stays on that row: a row that the cursor was on no longer holds
// the same line, and only the rows written since tell how far it moved.
#ifndef ZOLVANE_RTL_CONSOLE_ROWS_H_
#define ZOLVANE_RTL_CONSOLE_ROWS_H_

#include <string_view>

namespace rtl {

class TConsoleRows {
 public:
  // The cursor was asked for: it is at `column`, `row` of a buffer `width`
  // columns wide. Rows given to MoveTo count from the buffer as it is now.
  void Asked(int column, int row, int width);
  // UTF-8 text was written at the cursor: its line ends and the lines it
  // filled, which the console wraps as soon as their last column is written.
  void Written(std::string_view text);
  // The cursor goes to `column` of the line that was on `row` when it was
  // asked for, now that it is on `cursor_row`: where that line is now,
  // higher by every row the buffer scrolled since, the top row once it
  // scrolled out.
  int MoveTo(int column, int row, int cursor_row);

 private:
  int width_ = 80;
  int column_ = 0;
  int row_ = 0;       // where the cursor was last asked for or moved to
  int rows_ = 0;      // rows gone down since
  int scrolled_ = 0;  // rows the buffer scrolled since the cursor was asked for
};

}  // namespace rtl

#endif  // ZOLVANE_RTL_CONSOLE_ROWS_H_
