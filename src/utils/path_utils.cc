#include "utils/path_utils.h"

std::string CollapseBackslashes(std::string_view path, char separator) {
  std::string working(path);
  working += separator;
  std::string result;
  std::size_t start = 0;
  // A network path (\\server\share) keeps its leading pair: one separator
  // would make it a folder of the current drive.
  if (working.size() > 2 && working[0] == separator && working[1] == separator &&
      working[2] != separator) {
    result.assign(2, separator);
    start = 2;
  }
  bool previous_was_separator = start != 0;
  for (char c : std::string_view(working).substr(start)) {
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
