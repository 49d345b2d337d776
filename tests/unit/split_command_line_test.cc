#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/process.h"

namespace {

struct Split {
  const char* command_line;
  std::vector<std::string> arguments;
};

TEST(SplitCommandLineTest, SplitsAtBlanksWithQuotesTogglingAndBackslashesOrdinary) {
  const Split cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"zolvane.exe -l multi.gcm", {"zolvane.exe", "-l", "multi.gcm"}},
      {"  a \t\r\n b  ", {"a", "b"}},
      // Every code up to 32 separates; DEL and bytes above 127 do not.
      {"a\x01"
       "b\x1f"
       "c d\x7f"
       "e",
       {"a", "b", "c",
        "d\x7f"
        "e"}},
      {"\xE9t\xE9 \xFF", {"\xE9t\xE9", "\xFF"}},
      {"\"C:\\Program Files\\multi.gcm\"", {"C:\\Program Files\\multi.gcm"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"a\tb\"", {"a\tb"}},
      {"\"open to the end", {"open to the end"}},
      // A backslash neither escapes a quote nor is doubled away.
      {"C:\\out\\ \"x\"", {"C:\\out\\", "x"}},
      {"a\\\"b c\"", {"a\\b c"}},
      {"\\\\server\\share", {"\\\\server\\share"}},
      // Two double quotes alone are no argument; with anything else they are.
      {"x \"\" y", {"x", "y"}},
      {"\"\"", {}},
      {"\"\" \"\"", {}},
      {"\"\"abc abc\"\"", {"abc", "abc"}},
      {"\"\"\"\"", {""}},
      {"\" \"", {" "}},
  };
  for (const Split& c : cases) {
    EXPECT_EQ(rtl::SplitCommandLine(c.command_line), c.arguments) << c.command_line;
  }
}

}  // namespace
