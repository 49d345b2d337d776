#include "rtl/wide_path.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/text.h"

namespace {

const std::string kBase = "C:\\work\\";

// As GetFullPathNameW would answer with C:\work as the working directory.
std::u16string FullPath(const std::u16string& path) {
  if (path.rfind(u"\\\\", 0) == 0 || path.rfind(u"C:\\", 0) == 0) return path;
  return rtl::Utf8ToUtf16(kBase) + path;
}

// `length` characters of path under `prefix`, in folders of 50.
std::string PathOf(const std::string& prefix, std::size_t length, const std::string& unit = "a") {
  std::string path = prefix;
  // Length is counted in UTF-16 units, so each three-byte kana adds one. Every 51st unit is a
  // backslash, giving folders of 50.
  for (std::size_t i = 0; rtl::Utf8ToUtf16(path).size() < length; ++i) {
    path += i % 51 == 50 ? std::string("\\") : unit;
  }
  return path;
}

TEST(WidePathTest, FullPathsOf260CharactersAndMoreGetThePrefix) {
  const std::string kana = "\xE3\x82\xB2";  // ゲ: one UTF-16 unit
  const struct {
    const char* what;
    std::string path;
    std::string expected;
  } cases[] = {
      {"short and relative, as given", "multi.gcm", "multi.gcm"},
      {"259 once full", PathOf("", 259 - kBase.size()), PathOf("", 259 - kBase.size())},
      {"260 once full", PathOf("", 260 - kBase.size()),
       "\\\\?\\" + kBase + PathOf("", 260 - kBase.size())},
      {"259 and absolute", PathOf("C:\\", 259), PathOf("C:\\", 259)},
      {"260 and absolute", PathOf("C:\\", 260), "\\\\?\\" + PathOf("C:\\", 260)},
      {"long in Japanese", PathOf("C:\\", 300, kana), "\\\\?\\" + PathOf("C:\\", 300, kana)},
      {"short in Japanese", kana + "\\multi.gcm", kana + "\\multi.gcm"},
      {"long on a share", PathOf("\\\\server\\share\\", 300),
       "\\\\?\\UNC\\" + PathOf("\\\\server\\share\\", 300).substr(2)},
      {"already prefixed", PathOf("\\\\?\\C:\\", 300), PathOf("\\\\?\\C:\\", 300)},
      {"a device", PathOf("\\\\.\\", 300), PathOf("\\\\.\\", 300)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::WidePathFor(c.path, FullPath), rtl::Utf8ToUtf16(c.expected)) << c.what;
  }
}

TEST(WidePathTest, Utf16ComesBackAsTheUtf8ItCameFrom) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"multi.gcm", u"multi.gcm"},
      {"\xCE\xA9mega", u"\u03A9mega"},
      {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", u"\u30B2\u30FC\u30E0"},
      {"\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
      // A lone surrogate, which a Windows name may hold, in its three-byte form.
      {"a\xED\xA0\x80z", std::u16string{u'a', 0xD800, u'z'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(rtl::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

// Each case expects the count shown: E3 82 gives two U+FFFD and C0 AF gives two, while E0 80 AF
// and F4 90 80 80 give one each.
TEST(WidePathTest, InvalidUtf8BecomesReplacementCharacters) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xE3\x82", u"\uFFFD\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},
      {"\xE0\x80\xAF", u"\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::Utf8ToUtf16(c.utf8), c.utf16);
}

}  // namespace
