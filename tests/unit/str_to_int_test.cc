/*
 * Checks three helpers of the run-time text layer against tables. StrToIntDef must turn signed
 * decimal or hexadecimal text into a 32-bit value or else return the default it is given. IntToHex
 * must pad to a minimum width, and LowerCase must change only A to Z.
 */
#include <gtest/gtest.h>

#include <climits>

#include "rtl/text.h"

namespace {

struct Conversion {
  const char* text;
  std::int32_t expected;  // kFails when the text does not convert
};

// No text that converts expects 777, so getting 777 back means the fallback was taken.
constexpr std::int32_t kFails = 777;

TEST(StrToIntDefTest, ConvertsOrFallsBack) {
  // Hex text is read as 32 unsigned bits, so "$FFFFFFFF" gives -1 and "$80000000" gives INT_MIN,
  // while decimal "2147483648" fails. Leading zeros do not count toward the width.
  const Conversion cases[] = {
      {"0", 0},
      {"12", 12},
      {"0010", 10},
      {"-0", 0},
      {"+5", 5},
      {"-5", -5},
      {"  7", 7},
      {" -1", -1},
      {"\t7", kFails},
      {"7 ", kFails},
      {"", kFails},
      {"-", kFails},
      {"+", kFails},
      {"abc", kFails},
      {"1a", kFails},
      {"1.0", kFails},
      {"2147483647", INT_MAX},
      {"2147483648", kFails},
      {"-2147483648", INT_MIN},
      {"-2147483649", kFails},
      {"99999999999999999999", kFails},
      {"$A", 10},
      {"0x0A", 10},
      {"0X1f", 31},
      {"x1F", 31},
      {"X10", 16},
      {"-$1", -1},
      {"+$10", 16},
      {"-0x10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT_MIN},
      {"-$80000000", INT_MIN},
      {"$000000001", 1},
      {"$100000000", kFails},
      {"$", kFails},
      {"0x", kFails},
      {"x", kFails},
      {"$G", kFails},
      {"00x5", kFails},
      {"$-1", kFails},
      {"1e3", kFails},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(rtl::StrToIntDef(c.text, kFails), c.expected) << '"' << c.text << '"';
  }
}

TEST(IntToHexTest, PadsUpperCaseDigitsOfTheUnsignedValue) {
  EXPECT_EQ(rtl::IntToHex(0, 8), "00000000");
  EXPECT_EQ(rtl::IntToHex(0x4A28000, 8), "04A28000");
  EXPECT_EQ(rtl::IntToHex(0x80000000u, 8), "80000000");
  // The width is a minimum: 4 is asked for, yet all eight digits come back and none are cut.
  EXPECT_EQ(rtl::IntToHex(0xABCDEF12u, 4), "ABCDEF12");
}

TEST(LowerCaseTest, ChangesOnlyAToZ) {
  EXPECT_EQ(rtl::LowerCase("AbZ-\xC9"), "abz-\xC9");
}

}  // namespace
