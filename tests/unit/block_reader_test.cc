#include "gcmfile/block_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "io_error_code.h"

namespace {

// A source in memory that counts how often it is asked for bytes.
class CountingSource : public TMemorySource {
 public:
  using TMemorySource::TMemorySource;
  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) override {
    ++reads;
    bytes_asked += count;
    return TMemorySource::ReadAt(position, buffer, count);
  }
  int reads = 0;
  std::uint64_t bytes_asked = 0;
};

TEST(BlockReaderTest, SmallReadsShareOneSourceRead) {
  CountingSource source(std::vector<std::uint8_t>(100000, 7));
  TBlockReader reader(source);
  std::uint8_t entry[12];
  for (int i = 0; i < 300; ++i) reader.ReadExact(12 * i, entry, sizeof(entry));  // one 4 KiB block
  EXPECT_EQ(source.reads, 1);
}

TEST(BlockReaderTest, ShortExactReadFailsAtTheEndOfTheData) {
  CountingSource source(std::vector<std::uint8_t>(70000, 1));
  TBlockReader reader(source);
  std::uint8_t buffer[16];
  EXPECT_EQ(IoErrorCodeOf([&] { reader.ReadExact(69990, buffer, sizeof(buffer)); }),
            rtl::kErrorReadPastEnd);
  EXPECT_EQ(IoErrorCodeOf([&] { reader.ReadExact(1u << 31, buffer, 1); }), rtl::kErrorReadPastEnd);
}

TEST(BlockReaderTest, FindsTheNulThatEndsAName) {
  std::vector<std::uint8_t> bytes(300000, 'x');
  bytes[10] = 0;
  bytes[200000] = 0;
  TMemorySource source(bytes);
  TBlockReader reader(source);
  EXPECT_EQ(reader.FindNul(0), 10u);
  EXPECT_EQ(reader.FindNul(10), 10u);
  EXPECT_EQ(reader.FindNul(150000), 200000u);  // across blocks
  EXPECT_EQ(reader.FindNul(11), 200000u);      // runs into the scan above
  EXPECT_EQ(reader.FindNul(199999), 200000u);
  EXPECT_EQ(IoErrorCodeOf([&] { reader.FindNul(200001); }), rtl::kErrorReadPastEnd);
  EXPECT_EQ(IoErrorCodeOf([&] { reader.FindNul(250000); }), rtl::kErrorReadPastEnd);
}

TEST(BlockReaderTest, ScansTheBytesOfALongNameOnlyOnce) {
  // One long run without a NUL, looked up from thousands of places: the
  // bytes read must stay near the size of the data, not grow with lookups.
  const std::size_t size = 4 * 1024 * 1024;
  CountingSource source(std::vector<std::uint8_t>(size, 'n'));
  TBlockReader reader(source);
  for (std::uint64_t start = size; start-- > 0;) {
    if (start % 1000 != 0) continue;
    EXPECT_EQ(IoErrorCodeOf([&] { reader.FindNul(start); }), rtl::kErrorReadPastEnd);
  }
  EXPECT_LT(source.bytes_asked, 2 * size);
}

}  // namespace
