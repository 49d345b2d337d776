#include "utils/path_utils.h"

std::string CollapseBackslashes(std::string_view path, char separator) {
  std::string working(path);
  working += separator;
  std::string result;
  bool previous_was_separator = false;
  for (char c : working) {
    if (c == separator) {
      if (!previous_was_separator) result += c;
      previous_was_separator = true;
    } else {
      result += c;
      previous_was_separator = false;
    }
  }
  return result;
}
