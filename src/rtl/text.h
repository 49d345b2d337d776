// Text and number conversions of the run time.
#ifndef ZOLVANE_RTL_TEXT_H_
#define ZOLVANE_RTL_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace rtl {

// Text to a 32-bit integer: leading spaces, an optional sign, then decimal
// digits or hexadecimal ones after "$", "x", "X", "0x" or "0X" (at most 8
// significant digits, taken as a 32-bit pattern). Anything else, a trailing
// space included, yields `default_value`.
std::int32_t StrToIntDef(std::string_view text, std::int32_t default_value);

// Changes only the letters A to Z.
std::string LowerCase(std::string_view text);

// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

// Upper-case hexadecimal of the value's 32 bits, zero-padded to `digits`.
std::string IntToHex(std::uint32_t value, int digits);

// How many bytes the UTF-8 sequence that `lead` starts takes: 1 to 4, or 0
// for a byte that starts none.
std::size_t Utf8SequenceLength(unsigned char lead);

// Appends the character as UTF-8; a surrogate too, as three bytes, since a
// Windows name may hold one alone.
void AppendUtf8(char32_t character, std::string& out);

// The UTF-8 character that starts at `text[i]` and how many bytes it takes;
// a byte that is no part of a valid sequence stands alone, as U+FFFD.
std::pair<char32_t, std::size_t> NextCharacter(std::string_view text, std::size_t i);

// UTF-8 text as characters; a byte that is no part of a valid sequence as
// U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);

// UTF-8 text as UTF-16 and back. A lone surrogate, which Windows allows in
// file names, goes through as its three-byte form, so that every name comes
// back as it was; any other invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Terminal columns: 2 for East Asian wide and fullwidth characters, 0 for
// combining marks and other zero-width characters, 1 for the rest.
int DisplayWidth(char32_t character);

// The columns that UTF-8 text takes on a terminal; a byte that is no part of
// a valid sequence takes one, as a terminal shows it as one replacement.
int DisplayWidth(std::string_view utf8);

}  // namespace rtl

#endif  // ZOLVANE_RTL_TEXT_H_
