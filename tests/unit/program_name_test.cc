/*
 * Checks that ProgramName keeps what follows the last of the given separator characters and drops
 * everything from its last dot. Dots in folder names and characters outside the separator set,
 * such as '/' under "\\:", are left alone.
 */
#include "app/program_name.h"

#include <gtest/gtest.h>

namespace {

// One case: a path, the characters that end a folder in it, and the name expected.
struct Name {
  const char* executable_path;
  const char* separators;
  const char* shown;
};

TEST(ProgramNameTest, IsTheFileNameWithoutItsExtension) {
  const Name cases[] = {
      {"C:\\Tools\\Tool.EXE", "\\:", "Tool"},
      {"C:\\Tools\\my.tool.exe", "\\:", "my.tool"},
      {"C:\\Tools\\zolvane", "\\:", "zolvane"},
      {"C:\\v1.2\\zolvane", "\\:", "zolvane"},
      {"C:zolvane.exe", "\\:", "zolvane"},
      {"\\\\server\\share\\zolvane.exe", "\\:", "zolvane"},
      {"C:/Tools/zolvane.exe", "\\:", "/Tools/zolvane"},
      {".exe", "\\:", ""},
      {"/usr/local/bin/zolvane", "/", "zolvane"},
      {"/opt/v1.2/zolvane", "/", "zolvane"},
      {"./my.tool.sh", "/", "my.tool"},
      {"a\\b.c", "/", "a\\b"},
  };
  for (const Name& c : cases) {
    // Streaming the path names the failing case, since several cases expect the same name.
    EXPECT_EQ(ProgramName(c.executable_path, c.separators), c.shown) << c.executable_path;
  }
}

}  // namespace
