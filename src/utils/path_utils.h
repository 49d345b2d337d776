// Clean-up of directory paths.
#ifndef ZOLVANE_UTILS_PATH_UTILS_H_
#define ZOLVANE_UTILS_PATH_UTILS_H_

#include <string>
#include <string_view>

#include "rtl/files.h"

// The path with one separator appended and every run of separators reduced
// to one, so that it ends in exactly one; only the leading pair of a network
// path stays. Nothing else is touched.
std::string CollapseBackslashes(std::string_view path, char separator = rtl::kPathDelim);

#endif  // ZOLVANE_UTILS_PATH_UTILS_H_
