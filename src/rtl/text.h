// Text and number conversions of the run time.
#ifndef ZOLVANE_RTL_TEXT_H_
#define ZOLVANE_RTL_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Text to a 32-bit integer: leading spaces, an optional sign, then decimal
// digits or hexadecimal ones after "$", "x", "X", "0x" or "0X" (at most 8
// significant digits, taken as a 32-bit pattern). Anything else, a trailing
// space included, yields `default_value`.
std::int32_t StrToIntDef(std::string_view text, std::int32_t default_value);

// Changes only the letters A to Z.
std::string LowerCase(std::string_view text);

// Upper-case hexadecimal of the value's 32 bits, zero-padded to `digits`.
std::string IntToHex(std::uint32_t value, int digits);

}  // namespace rtl

#endif  // ZOLVANE_RTL_TEXT_H_
