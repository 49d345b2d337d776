/*
 * Checks that TMemoryOutput, used through the TOutputFile interface, ends up holding the same
 * bytes a file on disk would after appends, writes at a position, resizes and an empty write far
 * past the end. It also checks that TMemoryOutput declines a copy from an open container by
 * reporting zero bytes copied and holding nothing.
 */
#include "io/output_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

// Building the string from the byte range keeps embedded zero bytes, so expectations such as "ab"
// followed by two zeros compare exactly.
std::string Contents(const TMemoryOutput& file) {
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

TEST(MemoryOutputTest, HoldsWhatAFileOnDiskWould) {
  const struct {
    const char* name;
    std::function<void(TOutputFile&)> write;
    std::string contents;
  } cases[] = {
      {"appended in order",
       [](TOutputFile& file) {
         file.Write("abc", 3);
         file.Write("de", 2);
       },
       "abcde"},
      {"written past the end, zeros before", [](TOutputFile& file) { file.WriteAt(3, "xy", 2); },
       std::string(3, '\0') + "xy"},
      {"written over, appending going on where it was",
       [](TOutputFile& file) {
         file.Write("abcd", 4);
         // WriteAt leaves the append position after "d", so the next Write lands at offset 4 and
         // gives aXcde rather than overwriting again.
         file.WriteAt(1, "X", 1);
         file.Write("e", 1);
       },
       "aXcde"},
      {"cut",
       [](TOutputFile& file) {
         file.Write("abcdef", 6);
         file.SetSize(2);
       },
       "ab"},
      {"lengthened with zeros",
       [](TOutputFile& file) {
         file.Write("ab", 2);
         file.SetSize(4);
       },
       std::string("ab\0\0", 4)},
      {"nothing written at a far position", [](TOutputFile& file) { file.WriteAt(1000, "", 0); },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryOutput file;
    c.write(file);
    EXPECT_EQ(Contents(file), c.contents);
  }
}

TEST(MemoryOutputTest, DeclinesTheSystemsCopy) {
  TMemoryOutput file;
  const std::string path = ::testing::TempDir() + "memory_output_source";
  std::ofstream(path, std::ios::binary) << "abc";
  rtl::TFile container = rtl::TFile::OpenRead(path);
  // A zero count means nothing was copied, and the contents check confirms that nothing was
  // written.
  EXPECT_EQ(file.CopyFrom(container, 0, 3), 0u);
  EXPECT_EQ(Contents(file), "");
  rtl::RemoveFile(path);
}

}  // namespace
