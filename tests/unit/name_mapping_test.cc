/*
 * Checks which titles get an underscore prefix as Windows device names, both in flat file names
 * and in library names.
 */
#include "core/name_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Device names match in any letter case. The superscripts ¹ and ³ count as digits after COM and
// LPT, while ⁴, 10 and fullwidth letters do not.
TEST(NameMappingTest, PrefixesWindowsDeviceNames) {
  // Windows judges the part before the first "." less its trailing spaces.
  const struct {
    std::u32string title;
    const char* flat;
    const char* library;
  } cases[] = {
      {U"NUL", "_nul.gcm", "_NUL"},
      {U"Con.Disc", "_con.disc.gcm", "_Con.Disc"},
      {U"nul.nul", "_nul.nul.gcm", "_nul.nul"},
      {U"prn", "_prn.gcm", "_prn"},
      {U"AuX", "_aux.gcm", "_AuX"},
      {U"COM0", "_com0.gcm", "_COM0"},
      {U"lpt9.x", "_lpt9.x.gcm", "_lpt9.x"},
      {U"COM¹", "_com¹.gcm", "_COM¹"},
      {U"LPT³", "_lpt³.gcm", "_LPT³"},
      {U"CONIN$", "_conin$.gcm", "_CONIN$"},
      {U"ConOut$.1", "_conout$.1.gcm", "_ConOut$.1"},
      {U"NUL .hack", "nul_.hack.gcm", "_NUL .hack"},
      {U"Aux  . .x", "aux__._.x.gcm", "_Aux  . .x"},
      {U"COM1 ", "com1_.gcm", "_COM1"},
      {U"nul..", "_nul...gcm", "_nul"},
      {U"COM10", "com10.gcm", "COM10"},
      {U"COM⁴", "com⁴.gcm", "COM⁴"},
      {U"COM", "com.gcm", "COM"},
      {U"CONSOLE", "console.gcm", "CONSOLE"},
      {U"NUL_.x", "nul_.x.gcm", "NUL_.x"},
      {U".nul", ".nul.gcm", "_nul"},
      {U"ＣＯＮ", "ＣＯＮ.gcm", "ＣＯＮ"},
  };
  for (const auto& c : cases) {
    // Flat names come out in lower case with .gcm added and spaces turned into underscores, so
    // "NUL .hack" reads nul_ before its dot and gets no prefix. Library names keep their case and
    // spaces but lose trailing spaces and dots, so "COM1 " becomes _COM1.
    EXPECT_EQ(MakeNameFromTitle(c.title), c.flat) << c.flat;
    EXPECT_EQ(MakeLibraryName(c.title), c.library) << c.library;
  }
}

}  // namespace
