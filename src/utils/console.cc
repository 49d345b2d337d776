#include "utils/console.h"

#include "rtl/console.h"

void TextColors(std::uint8_t foreground, std::uint8_t background) {
  // An addition, not an or: the background lands in bits 4 to 7.
  rtl::SetTextAttribute(static_cast<std::uint16_t>(foreground + 16 * background));
}

void GotoXY(int x, int y) {
  rtl::SetCursorPosition(x, y);
}

void WhereXY(int& x, int& y) {
  rtl::GetCursorPosition(x, y);
}
