// Paths as the wide Win32 calls take them. Pure, so that it is tested on
// every platform.
#ifndef ZOLVANE_RTL_WIDE_PATH_H_
#define ZOLVANE_RTL_WIDE_PATH_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rtl {

// The longest full path that the Win32 calls take without the \\?\ prefix.
constexpr std::size_t kMaxPlainPath = 259;

// The UTF-8 path in UTF-16 for the wide Win32 calls. When its full form, from
// `full_path` (GetFullPathNameW on Windows), is longer than kMaxPlainPath, that
// form with \\?\ in front (\\?\UNC\ for \\server\share); otherwise the path
// as it was given.
std::u16string WidePathFor(std::string_view utf8_path,
                           const std::function<std::u16string(const std::u16string&)>& full_path);

}  // namespace rtl

#endif  // ZOLVANE_RTL_WIDE_PATH_H_
