// UTF-8 and the columns characters take on a terminal.
#include <algorithm>
#include <iterator>
#include <utility>

#include "rtl/text.h"

namespace rtl {

namespace {

struct WidthRange {
  char32_t first;
  char32_t last;
  int width;
};

#include "rtl/display_width_table.inc"

// The character that starts at `text[i]` and how many bytes it takes; an
// invalid byte stands alone.
std::pair<char32_t, std::size_t> NextCharacter(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 0;
  if (length == 0 || i + length > text.size()) return {0xFFFD, 1};
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto trail = static_cast<unsigned char>(text[i + k]);
    if ((trail & 0xC0) != 0x80) return {0xFFFD, 1};
    value = (value << 6) | (trail & 0x3F);
  }
  return {value, length};
}

}  // namespace

int DisplayWidth(char32_t character) {
  const auto after =
      std::upper_bound(std::begin(kWidthRanges), std::end(kWidthRanges), character,
                       [](char32_t value, const WidthRange& range) { return value < range.first; });
  if (after == std::begin(kWidthRanges)) return 1;
  const WidthRange& range = *std::prev(after);
  return character <= range.last ? range.width : 1;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string characters;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [character, length] = NextCharacter(utf8, i);
    characters += character;
    i += length;
  }
  return characters;
}

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  for (char32_t character : Utf8ToUtf32(utf8)) width += DisplayWidth(character);
  return width;
}

}  // namespace rtl
