/*
 * Tests how disc title bytes become text, a file name and a width. DecodeTitle reads the bytes as
 * Windows-1252 or as Shift-JIS into UTF-32. MakeNameFromTitle lowers A to Z, turns spaces,
 * name-unfit punctuation, controls and U+FFFD into underscores, and appends ".gcm".
 * rtl::DisplayWidth measures the UTF-8 form in columns. Each decoded text feeds the other two
 * checks, so a decoding error shows in all three. The remaining tests cover case mapping, control
 * escaping, UTF-8 encoding and UTF-8 repair.
 */
#include "disc/title_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/name_mapping.h"
#include "rtl/text.h"

namespace title_text {
namespace {

// Both bytes of a pair are in hex: "\x83A" would be one escape.
TEST(TitleTextTest, DecodesTitlesAndNamesAndMeasuresThem) {
  // Example: "\xC9COLE" decodes to ÉCOLE. Only A to Z are lowered, so the name is École.gcm, and
  // the width is 5 columns.
  const struct {
    const char* bytes;
    bool shift_jis;
    std::u32string text;
    std::string name;
    int width;
  } cases[] = {
      {"", false, U"", ".gcm", 0},
      {"MY GAME: PART 2?", false, U"MY GAME: PART 2?", "my_game__part_2_.gcm", 16},
      {"a\\b/c*d\"e<f>g|h", false, U"a\\b/c*d\"e<f>g|h", "a_b_c_d_e_f_g_h.gcm", 15},
      {"A\tB\x7F", false, U"A\tB\x7F", "a_b_.gcm", 4},
      {"\xC9"
       "COLE",
       false, U"ÉCOLE", "École.gcm", 5},
      {"\x93\xC0 la Caf\xE9\x94 \x80\x85", false, U"“À la Café” €…", "“À_la_café”_€….gcm", 14},
      // Ÿ has a lower case, but only A to Z are lowered.
      {"\x9F\xFF", false, U"Ÿÿ", "Ÿÿ.gcm", 2},
      // Undefined in Windows-1252.
      {"A\x81\x8D\x8F\x90\x9D", false, U"A\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "a_____.gcm", 6},
      // The same bytes as Shift-JIS: two pairs, then a lone lead byte at the end.
      {"A\x81\x8D\x8F\x90\x9D", true, U"A″署\uFFFD", "a″署_.gcm", 5},
      {"\x83\x51\x81\x5B\x83\x80\x83\x5C\x83\x74\x83\x67", true, U"ゲームソフト",
       "ゲームソフト.gcm", 12},
      // Trail bytes that are ASCII letters or the backslash stay in their pair.
      {"\x83\x41\x83\x5A\x95\x5C\x8E\xA6", true, U"アセ表示", "アセ表示.gcm", 8},
      {"\x82\x60\x82\x81\x81\x5F\x5C", true, U"Ａａ＼\\", "Ａａ＼_.gcm", 7},
      {"\x83\x9F\x83\xB0\x84\x47", true, U"ΑΣЖ", "ΑΣЖ.gcm", 3},
      {"\xB6\xDE\xD1 \xA1", true, U"ｶﾞﾑ ｡", "ｶﾞﾑ_｡.gcm", 5},
      {"AB\x82", true, U"AB\uFFFD", "ab_.gcm", 3},
      {"\x81 X", true, U"\uFFFD X", "__x.gcm", 3},
      // A lead byte whose pair is undefined does not take the next byte.
      {"\x85\x40\x85\x82\xA0", true, U"\uFFFD@\uFFFDあ", "_@_あ.gcm", 5},
      {"\x80\xA0\xFD\xFE\xFF", true, U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "_____.gcm", 5},
      // User-defined pairs decode to private use: one U+FFFD each.
      {"\xF0\x40Z\xF9\xFC", true, U"\uFFFDZ\uFFFD", "_z_.gcm", 3},
  };
  for (const auto& c : cases) {
    const std::u32string text = DecodeTitle(c.bytes, c.shift_jis);
    EXPECT_EQ(text, c.text) << c.bytes;
    EXPECT_EQ(MakeNameFromTitle(text), c.name) << c.bytes;
    EXPECT_EQ(rtl::DisplayWidth(ToUtf8(text)), c.width) << c.bytes;
  }
}

// Every two-byte input in both encodings, 131072 in all, must decode to nothing in C1 (0x80 to
// 0x9F) or the BMP private use area. ASSERT stops at the first hit rather than flooding the
// output.
TEST(TitleTextTest, DecodesNoByteOrPairToAC1ControlOrPrivateUse) {
  for (bool shift_jis : {false, true}) {
    for (int lead = 0; lead < 0x100; ++lead) {
      for (int trail = 0; trail < 0x100; ++trail) {
        const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
        for (char32_t c : DecodeTitle(std::string_view(bytes, 2), shift_jis)) {
          ASSERT_FALSE((c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF))
              << shift_jis << " " << lead << " " << trail;
        }
      }
    }
  }
}

// These characters lie outside what titles decode to. A combining mark, a zero-width space and a
// tag character take 0 columns, while a Hangul jamo, an emoji and CJK extension B take 2.
TEST(TitleTextTest, MeasuresCharactersThatNoTitleDecodesTo) {
  const std::pair<char32_t, int> cases[] = {
      {U'\u0301', 0}, {U'\u200B', 0},     {U'\u00AD', 1},     {U'\uFFFD', 1},
      {U'\u1100', 2}, {U'\U0001F600', 2}, {U'\U00020000', 2}, {U'\U000E0001', 0},
  };
  for (const auto& [character, width] : cases) {
    EXPECT_EQ(rtl::DisplayWidth(character), width) << static_cast<unsigned>(character);
  }
}

// The mapping is one character to one character. ß stays ß instead of becoming two letters, İ
// loses its dot to give i, and the Kelvin sign gives k.
TEST(TitleTextTest, LowersBySimpleCaseMapping) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'}, {U'a', U'a'},   {U'Ä', U'ä'},      {U'Ÿ', U'ÿ'},   {U'Ā', U'ā'},
      {U'ā', U'ā'}, {U'Σ', U'σ'},   {U'Ж', U'ж'},      {U'Ａ', U'ａ'}, {U'İ', U'i'},
      {U'ß', U'ß'}, {U'ア', U'ア'}, {U'\u212A', U'k'},
  };
  for (const auto& [character, lower] : cases) {
    EXPECT_EQ(SimpleLowerCase(character), lower) << static_cast<unsigned>(character);
  }
}

TEST(TitleTextTest, EscapesControlCharacters) {
  // ESC, U+009B, DEL, tab and U+0080 each become '?'. The no-break space and é pass through.
  EXPECT_EQ(EscapeControls(U"a\x1B[31m\u009B\x7F\t\u0080\u00A0é"), U"a?[31m????\u00A0é");
}

TEST(TitleTextTest, EncodesUtf8) {
  // A surrogate and a value past U+10FFFF each become one U+FFFD.
  const std::pair<std::u32string, const char*> cases[] = {
      {U"A\u00E9", "A\xC3\xA9"},
      {U"\u20AC\uFFFD", "\xE2\x82\xAC\xEF\xBF\xBD"},
      {U"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u32string(1, 0xD800), "\xEF\xBF\xBD"},
      {std::u32string(1, 0x110000), "\xEF\xBF\xBD"},
  };
  for (const auto& [text, utf8] : cases) EXPECT_EQ(ToUtf8(text), utf8) << utf8;
}

// A cut-off but well-begun sequence, such as E6 97, yields one U+FFFD. A lead byte that cannot
// start one, such as C0, F4 90 past the range or ED A0 for a surrogate, yields one U+FFFD per
// byte.
TEST(TitleTextTest, ReplacesEachMaximalInvalidUtf8PartOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"/games/\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",
       "/games/\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
      {"a\x80z", "a\xEF\xBF\xBDz"},
      {"\xE6\x97", "\xEF\xBF\xBD"},
      {"\xF0\x9F\x98"
       "A",
       "\xEF\xBF\xBD"
       "A"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xFF\xC3", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [bytes, utf8] : cases) EXPECT_EQ(ValidUtf8(bytes), utf8) << utf8;
}

}  // namespace
}  // namespace title_text
