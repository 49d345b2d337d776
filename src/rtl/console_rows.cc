#include "rtl/console_rows.h"

#include <algorithm>

#include "rtl/text.h"

namespace rtl {

void TConsoleRows::Asked(int column, int row, int width) {
  width_ = std::max(width, 1);
  column_ = column;
  row_ = row;
  rows_ = 0;
  scrolled_ = 0;
}

void TConsoleRows::Written(std::string_view text) {
  const auto next_row = [&] {
    ++rows_;
    column_ = 0;
  };
  for (const char32_t character : Utf8ToUtf32(text)) {
    if (character == U'\n') {
      next_row();
    } else if (character == U'\r') {
      column_ = 0;
    } else if (character >= 0x20) {
      const int columns = DisplayWidth(character);
      // A wide character that does not fit starts the next row.
      if (columns > 0 && column_ + columns > width_) next_row();
      column_ += columns;
      if (column_ >= width_) next_row();
    }
  }
}

int TConsoleRows::MoveTo(int column, int row, int cursor_row) {
  // Rows gone down that the cursor did not go down: the buffer scrolled.
  scrolled_ += std::max(0, row_ + rows_ - cursor_row);
  column_ = column;
  row_ = std::max(0, row - scrolled_);
  rows_ = 0;
  return row_;
}

}  // namespace rtl
