#include "io/block_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "failing_source.h"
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

// ------------------------------------------------------------ read errors

// What a read raised: "" for nothing, "end" for the end of the data, "error"
// for any other I/O error.
template <typename Action>
std::string Outcome(Action action) {
  try {
    action();
  } catch (const EEndOfData&) {
    return "end";
  } catch (const rtl::EInOutError&) {
    return "error";
  }
  return "";
}

TEST(BlockReaderTest, TheEndOfTheDataIsNoReadError) {
  std::vector<std::uint8_t> bytes(0x3000, 'x');
  bytes[0x100] = 0;
  FailingSource source(bytes, {{{0x2000, 0x2001}, FailingSource::kAlways}});
  TBlockReader reader(source);
  std::uint8_t buffer[16];
  EXPECT_EQ(Outcome([&] { reader.ReadExact(0x2FF8, buffer, sizeof(buffer)); }), "end");
  EXPECT_EQ(Outcome([&] { reader.ReadExact(0x5000, buffer, 1); }), "end");
  EXPECT_EQ(Outcome([&] { reader.FindNul(0x2800); }), "end");
  EXPECT_EQ(Outcome([&] { reader.ReadExact(0x1FF8, buffer, sizeof(buffer)); }), "error");
  EXPECT_EQ(Outcome([&] { reader.FindNul(0x1000); }), "error");
  // The code of the short read stays the one the error report shows.
  EXPECT_EQ(IoErrorCodeOf([&] { reader.ReadExact(0x5000, buffer, 1); }), rtl::kErrorReadPastEnd);
}

TEST(BlockReaderTest, ABadSectorSpoilsOnlyTheReadsThatTouchIt) {
  // One bad byte in the sector from 0x1800; its page and any scan block
  // around it fail to read whole.
  const std::vector<std::uint8_t> bytes = PatternedBytes(0x20000);
  struct Case {
    std::uint64_t position;
    std::size_t count;
    bool fails;
  };
  const Case cases[] = {{0x1000, 12, false},  {0x17F0, 16, false},    {0x17F8, 16, true},
                        {0x1800, 1, true},    {0x1FFF, 1, true},      {0x2000, 64, false},
                        {0x0FF0, 32, false},  {0x1400, 0x400, false}, {0x1400, 0x401, true},
                        {0x1F00, 0x200, true}};
  for (bool transient : {false, true}) {
    FailingSource source(bytes, {{{0x1A00, 0x1A01}, transient ? 1 : FailingSource::kAlways}});
    TBlockReader reader(source);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << c.position << "+" << c.count << (transient ? " transient" : ""));
      std::vector<std::uint8_t> read(c.count);
      const std::string outcome =
          Outcome([&] { reader.ReadExact(c.position, read.data(), c.count); });
      // A passing fault costs the first read, which the sector's own read
      // makes good.
      EXPECT_EQ(outcome, c.fails && !transient ? "error" : "");
      if (outcome.empty()) {
        EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + c.position));
      }
    }
  }
}

TEST(BlockReaderTest, AScanNearABadSectorFailsToReadOnlyOnce) {
  // A name from 0 to 0x9000 is scanned; the scan's next large block holds a
  // bad sector at 0x10000, so the name is read sector by sector from there,
  // without asking again for the block that failed.
  std::vector<std::uint8_t> bytes(0x20000, 'n');
  bytes[0x9000] = 0;
  FailingSource source(bytes, {{{0x10000, 0x10800}, FailingSource::kAlways}});
  TBlockReader reader(source);
  EXPECT_EQ(reader.FindNul(0), 0x9000u);
  EXPECT_EQ(source.failed_reads, 1);
  for (std::size_t i = 2; i < source.reads.size(); ++i) {
    EXPECT_EQ(source.reads[i].Size(), kSectorSize) << i;
  }
}

}  // namespace
