// UTF-8 and the columns characters take on a terminal.
#include <algorithm>
#include <iterator>
#include <utility>

#include "rtl/text.h"

namespace rtl {

namespace {

// One entry of kWidthRanges: every character from `first` to `last` inclusive takes `width`
// columns.
struct WidthRange {
  char32_t first;
  char32_t last;
  int width;
};

#include "rtl/display_width_table.inc"

}  // namespace

// Requires i < text.size(). A lead byte that starts no sequence, a sequence cut off by the end of
// the text, or a byte that is not a continuation yields U+FFFD for one byte only, so decoding
// resumes at the next byte. Overlong forms and surrogates pass through unchanged here.
std::pair<char32_t, std::size_t> NextCharacter(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || i + length > text.size()) return {0xFFFD, 1};
  // 0x7F >> length keeps the payload bits of the lead byte: a three-byte lead 0xE2 gives 0xE2 &
  // 0x0F = 2.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto trail = static_cast<unsigned char>(text[i + k]);
    if ((trail & 0xC0) != 0x80) return {0xFFFD, 1};
    value = (value << 6) | (trail & 0x3F);
  }
  return {value, length};
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  // Bytes 0x80 to 0xC1 start no sequence, and neither do 0xF8 and above.
  return lead < 0x80    ? 1
         : lead >= 0xF8 ? 0
         : lead >= 0xF0 ? 4
         : lead >= 0xE0 ? 3
         : lead >= 0xC2 ? 2
                        : 0;
}

void AppendUtf8(char32_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);
    return;
  }
  // The lead byte's marker bits and the number of continuation bytes.
  const auto [marker, continuations] = character < 0x800     ? std::pair{0xC0, 1}
                                       : character < 0x10000 ? std::pair{0xE0, 2}
                                                             : std::pair{0xF0, 3};
  // The lead byte takes the highest bits. For example, U+00E9 gives 0xC0 | 3 = 0xC3, and the loop
  // then adds 0x80 | 0x29 = 0xA9.
  out += static_cast<char>(marker | (character >> (6 * continuations)));
  for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | ((character >> shift) & 0x3F));
  }
}

// upper_bound finds the first range that starts after the character, and only the range before it
// can hold the character. This requires the table to be sorted by `first` with no overlaps. A
// character outside every range is 1 column wide.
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

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    auto [character, length] = NextCharacter(utf8, i);
    // Overlong forms and values past U+10FFFF are no characters.
    const char32_t shortest = length == 4 ? 0x10000 : length == 3 ? 0x800 : length == 2 ? 0x80 : 0;
    // For example, E0 80 80 decodes with length 3 to the value 0, which is below 0x800, so it
    // becomes U+FFFD. A lone surrogate such as ED A0 80 passes this check and goes out as one
    // unit.
    if (character < shortest || character > 0x10FFFF) character = 0xFFFD;
    if (character >= 0x10000) {
      // U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D, and the low unit
      // is 0xDC00 + 0x200 = 0xDE00.
      units += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(character);
    }
    i += length;
  }
  return units;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string utf8;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t character = utf16[i];
    // Only a high surrogate followed by a low one combines into one character. Any other surrogate
    // goes out alone as three bytes, which Utf8ToUtf16 turns back into the same unit.
    if (character >= 0xD800 && character < 0xDC00 && i + 1 < utf16.size() &&
        utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      character = 0x10000 + ((character - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    AppendUtf8(character, utf8);
  }
  return utf8;
}

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  // Each invalid byte was decoded as one U+FFFD and counts with that character's width.
  for (char32_t character : Utf8ToUtf32(utf8)) width += DisplayWidth(character);
  return width;
}

}  // namespace rtl
