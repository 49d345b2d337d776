// Paths to and from the UTF-8 text that the tool and the tests use, the same
// on every platform (a path's own narrow form is the ANSI code page on
// Windows).
#ifndef ZOLVANE_TESTS_UTF8_PATH_H_
#define ZOLVANE_TESTS_UTF8_PATH_H_

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#endif  // ZOLVANE_TESTS_UTF8_PATH_H_
