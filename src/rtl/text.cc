/*
 * Parses and formats the run time's numbers and ASCII text. StrToIntDef scans spaces, a sign, a
 * prefix and digits, reading hexadecimal digits through the shared HexDigitValue. IntToHex builds
 * its digits from the lowest nibble upward. None of these functions keeps any state.
 */
#include "rtl/text.h"

namespace rtl {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Traced examples: " -12" gives -12, "$FFFFFFFF" gives -1, "-2147483648" is accepted, and "12 "
// returns the default at the space.
std::int32_t StrToIntDef(std::string_view text, std::int32_t default_value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hexadecimal = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hexadecimal = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hexadecimal = true;
    i += 2;
  }
  if (i == text.size()) return default_value;  // no digits at all

  std::uint64_t magnitude = 0;
  int significant_digits = 0;
  for (; i < text.size(); ++i) {
    int digit =
        hexadecimal ? HexDigitValue(text[i]) : (IsDecimalDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return default_value;
    if (hexadecimal) {
      // Leading zeros are not counted, so "$000000001", with nine digits, still parses to 1.
      if (magnitude != 0 || digit != 0) ++significant_digits;
      if (significant_digits > 8) return default_value;
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
    } else {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
      // The bound is checked after every digit, so the 64-bit magnitude returns long before it
      // could overflow.
      if (magnitude > (negative ? 2147483648u : 2147483647u)) return default_value;
    }
  }
  // Hexadecimal is a 32-bit pattern; the sign negates it modulo 2^32.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // For example, "-$1" gives 0xFFFFFFFF, which is -1.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string IntToHex(std::uint32_t value, int digits) {
  std::string result;
  do {
    result.insert(result.begin(), kHexDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  // IntToHex(255, 4) builds "FF" and then pads it to "00FF". A value of 0 still gives "0", and a
  // result longer than `digits` is never cut.
  if (static_cast<int>(result.size()) < digits) result.insert(0, digits - result.size(), '0');
  return result;
}

}  // namespace rtl
