/*
 * Checks CollapseBackslashes with a backslash and with a slash as the separator. In each case the
 * result ends in exactly one separator, runs collapse to one, a leading pair is kept, and the
 * other slash character is left alone.
 */
#include "utils/path_utils.h"

#include <gtest/gtest.h>

namespace {

struct Collapse {
  const char* path;
  const char* expected;
};

TEST(CollapseBackslashesTest, EndsInExactlyOneSeparatorAndCollapsesRuns) {
  const Collapse backslash_cases[] = {
      {"", "\\"},
      {"C:\\out", "C:\\out\\"},
      {"C:\\out\\", "C:\\out\\"},
      {"C:\\out\\\\", "C:\\out\\"},
      {"a\\\\\\\\b", "a\\b\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},  // a network path keeps its pair
      {"\\\\\\server", "\\server\\"},
      {"a/b", "a/b\\"},
      {"C:\\", "C:\\"},
  };
  // The empty path gives a lone separator, and C: followed by one backslash comes back unchanged.
  for (const Collapse& c : backslash_cases) {
    EXPECT_EQ(CollapseBackslashes(c.path, '\\'), c.expected) << c.path;
  }
  const Collapse slash_cases[] = {
      {"", "/"},
      {"/", "/"},
      {"/out", "/out/"},
      {"/out//", "/out/"},
      {"//a///b", "//a/b/"},
      {"///a", "/a/"},
      {"a\\b", "a\\b/"},
  };
  for (const Collapse& c : slash_cases) {
    EXPECT_EQ(CollapseBackslashes(c.path, '/'), c.expected) << c.path;
  }
}

}  // namespace
