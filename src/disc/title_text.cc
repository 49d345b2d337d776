/*
 * Turns the raw bytes of a title into characters through the project's own tables, then back into
 * UTF-8, with every character that cannot be written replaced by U+FFFD. DecodeTitle yields a
 * u32string that ToUtf8, EscapeControls and SimpleLowerCase work on. ValidUtf8 and
 * EscapeControlBytes instead take bytes that are already meant as UTF-8. IsControl is the one rule
 * both escaping functions share, so a title and a path hide the same characters.
 */
#include "disc/title_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "rtl/text.h"

namespace title_text {
namespace {

// Every step-th character from first to last lowers to itself plus delta.
struct LowerCaseRange {
  char32_t first;
  char32_t last;
  int step;
  int delta;
};

#include "disc/title_text_tables.inc"

// The column of a trail byte in kCp932Pairs, or -1 when it cannot trail.
int TrailColumn(unsigned char byte) {
  // Trail bytes 0x40 to 0x7E take columns 0 to 62, and 0x80 to 0xFC continue at 63 (0x80 - 0x41),
  // so 0x7F leaves no gap in the table: 0xFC lands in column 187.
  if (byte >= 0x40 && byte <= 0x7E) return byte - 0x40;
  if (byte >= 0x80 && byte <= 0xFC) return byte - 0x41;
  return -1;
}

// The character of a Shift-JIS pair, or 0 when the pair does not decode.
char32_t DecodePair(unsigned char lead, unsigned char trail) {
  const int column = TrailColumn(trail);
  if (column < 0) return 0;
  // Only reached with a lead of 0x80 or above, so lead - 0x80 is the lead's place among the high
  // bytes.
  return kCp932Pairs[kCp932RowOfLead[lead - 0x80]][column];
}

// A surrogate or a value past U+10FFFF is no character.
void AppendUtf8(char32_t character, std::string& out) {
  const bool valid = character < 0xD800 || (character > 0xDFFF && character <= 0x10FFFF);
  rtl::AppendUtf8(valid ? character : kReplacementCharacter, out);
}

}  // namespace

bool IsControl(char32_t character) {
  // Covers U+0000 to U+001F, DEL and the C1 range U+0080 to U+009F; from U+00A0 up nothing counts
  // as a control here.
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

std::u32string DecodeTitle(std::string_view bytes, bool shift_jis) {
  std::u32string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // ASCII passes through unchanged in both encodings, and a byte below 0x80 is never taken as a
    // Shift-JIS lead.
    if (byte < 0x80) {
      text += static_cast<char32_t>(byte);
    } else if (!shift_jis) {
      text += static_cast<char32_t>(kCp1252High[byte - 0x80]);
    } else if (kCp932Single[byte - 0x80] != 0) {
      text += static_cast<char32_t>(kCp932Single[byte - 0x80]);
    } else {
      // At the last byte there is no trail, so the lead becomes U+FFFD by itself.
      const char32_t pair =
          i + 1 < bytes.size() ? DecodePair(byte, static_cast<unsigned char>(bytes[i + 1])) : 0;
      // Only a decoded pair consumes the trail; otherwise the trail is read again as a character
      // of its own, e.g. a bad pair whose trail is 0x41 gives U+FFFD then 'A'.
      if (pair != 0) ++i;
      text += pair != 0 ? pair : kReplacementCharacter;
    }
  }
  return text;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t character : text) AppendUtf8(character, out);
  return out;
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // length is how many bytes the lead promises: 1 for ASCII, 0 for a byte that can never lead.
    std::size_t length = 1;
    // The second byte's range excludes overlong forms, surrogates and values
    // past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // For example, ED A0 would begin U+D800, so A0 breaks the loop and ED is bad on its own.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // F0 90 begins U+10000, the first four-byte value; F4 8F is the last second byte that stays
      // at or below U+10FFFF.
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else if (lead >= 0x80) {
      length = 0;  // never starts a sequence: bad alone
    }
    std::size_t end = i + 1;
    // Stops at the first byte out of range or at the data's end; every continuation after the
    // second takes the plain range 80 to BF.
    while (length > 1 && end < i + length && end < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[end]);
      if (next < low || next > high) break;
      low = 0x80;
      high = 0xBF;
      ++end;
    }
    // A length of 0 never equals end - i, which is at least 1, so such a byte becomes one U+FFFD.
    // A truncated E2 82 at the end gives end = i + 2, not i + 3, so both bytes become a single
    // U+FFFD.
    if (end == i + length) {
      out.append(bytes.substr(i, length));
    } else {
      AppendUtf8(kReplacementCharacter, out);
    }
    // Going on from end rather than i + length means the byte that broke a sequence is examined
    // again as a possible lead.
    i = end;
  }
  return out;
}

char32_t SimpleLowerCase(char32_t character) {
  // Finds the first range whose first is above the character; the one before it is the last range
  // starting at or below it. The binary search needs the ranges sorted by first.
  const auto after = std::upper_bound(
      std::begin(kLowerCaseRanges), std::end(kLowerCaseRanges), character,
      [](char32_t value, const LowerCaseRange& range) { return value < range.first; });
  if (after == std::begin(kLowerCaseRanges)) return character;
  const LowerCaseRange& range = *std::prev(after);
  // Inside that range only every step-th value maps: with step 2, first and first + 2 map while
  // first + 1 stays as it is.
  if (character > range.last || (character - range.first) % range.step != 0) return character;
  // delta may be negative, so the sum is done as a signed number.
  return static_cast<char32_t>(static_cast<std::int32_t>(character) + range.delta);
}

std::u32string EscapeControls(std::u32string_view text) {
  std::u32string escaped(text);
  for (char32_t& character : escaped) {
    if (IsControl(character)) character = U'?';
  }
  return escaped;
}

std::string EscapeControlBytes(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [character, length] = rtl::NextCharacter(text, i);
    // A lone bad byte comes back as U+FFFD with length 1, which a real U+FFFD, three bytes in
    // UTF-8, cannot have.
    const bool lone = length == 1 && character == kReplacementCharacter;
    const auto byte = static_cast<unsigned char>(text[i]);
    // A lone byte 0x80 to 0x9F is escaped as the C1 control of the same value; other invalid bytes
    // and all non-control characters are copied byte for byte.
    if (lone ? byte >= 0x80 && byte <= 0x9F : IsControl(character)) {
      escaped += '?';
    } else {
      escaped.append(text, i, length);
    }
    i += length;
  }
  return escaped;
}

}  // namespace title_text
