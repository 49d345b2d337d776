/*
 * Checks ReadSalvaging, which reads a range from a source that may fail and retries failing parts
 * sector by sector. It fills what stays unreadable with zeros and returns those ranges, never
 * reading sectors a damage map marks bad. FailingSource records each read and fails reads touching
 * a fault range a set number of times or always.
 */
#include "rescue/salvaging_read.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "failing_source.h"

namespace {

using Ranges = std::vector<TByteRange>;

// 64 KiB of patterned data; the expected ranges show 0x800-byte sectors.
constexpr std::size_t kDataSize = 0x10000;

// Each fault is a byte range and how many reads touching it fail, or kAlways; unreadable is the
// expected result.
struct Case {
  const char* name;
  std::vector<FailingSource::Fault> faults;
  const char* map;  // a mapfile's text, or null for none
  std::uint64_t position;
  std::size_t count;
  Ranges unreadable;
};

// A mapfile of the data whose only bad byte is at 0x2000.
const char kBadAt0x2000[] = "0 +\n0 0x2000 +\n0x2000 1 -\n0x2001 0xDFFF +\n";

// A fault at 0x1801 loses the sector 0x1800-0x2000, but the result is cut to the bytes asked for.
// A fault count n fails the first n reads touching it: the whole read takes one and the sector's
// attempts the rest, so 3 still succeeds and 4 does not. Adjacent lost ranges from the map and the
// source join into one. Past 0x8000 the last map marks nothing readable, so 0x8000-0x9000 is lost
// though the source holds it.
const Case kCases[] = {
    {"undamaged", {}, nullptr, 0, kDataSize, {}},
    {"a bad byte costs its sector",
     {{{0x1801, 0x1802}, FailingSource::kAlways}},
     nullptr,
     0x1000,
     0x2000,
     {{0x1800, 0x2000}}},
    {"cut to the bytes asked for",
     {{{0x1800, 0x2000}, FailingSource::kAlways}},
     nullptr,
     0x1900,
     0x100,
     {{0x1900, 0x1A00}}},
    {"a passing fault costs nothing", {{{0x1801, 0x1802}, 1}}, nullptr, 0x1000, 0x2000, {}},
    // The whole read fails first, then the sector's three attempts.
    {"the third attempt counts", {{{0x1801, 0x1802}, 3}}, nullptr, 0x1000, 0x2000, {}},
    {"three failed attempts give up",
     {{{0x1801, 0x1802}, 4}},
     nullptr,
     0x1000,
     0x2000,
     {{0x1800, 0x2000}}},
    {"sectors apart stay apart",
     {{{0x0800, 0x0801}, FailingSource::kAlways}, {{0x1FFF, 0x2000}, FailingSource::kAlways}},
     nullptr,
     0,
     0x3000,
     {{0x0800, 0x1000}, {0x1800, 0x2000}}},
    {"the map's bad sectors", {}, kBadAt0x2000, 0x1000, 0x2000, {{0x2000, 0x2800}}},
    {"the map's and the disc's sectors joined",
     {{{0x2800, 0x2801}, FailingSource::kAlways}},
     kBadAt0x2000,
     0x1000,
     0x2000,
     {{0x2000, 0x3000}}},
    {"the map's range ends before the data",
     {},
     "0 +\n0 0x8000 +\n",
     0x7000,
     0x2000,
     {{0x8000, 0x9000}}},
};

TEST(SalvagingReadTest, FillsAndNamesWhatStaysUnreadable) {
  const std::vector<std::uint8_t> bytes = PatternedBytes(kDataSize);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FailingSource source(bytes, c.faults);
    const TDamageMap map = c.map != nullptr ? TDamageMap::Parse(c.map).value() : TDamageMap();
    // The 0xEE fill shows that every byte is either copied or zeroed, none left as it was.
    std::vector<std::uint8_t> buffer(c.count, 0xEE);
    const Ranges unreadable = ReadSalvaging(source, map, c.position, buffer.data(), c.count);
    EXPECT_EQ(unreadable, c.unreadable);
    for (std::size_t i = 0; i < c.count; ++i) {
      const std::uint64_t at = c.position + i;
      const bool lost = std::any_of(unreadable.begin(), unreadable.end(), [&](const TByteRange& r) {
        return at >= r.start && at < r.end;
      });
      // Lost bytes must read as zero and all others must match the source.
      ASSERT_EQ(buffer[i], lost ? 0 : bytes[at]) << std::hex << at;
    }
    // What the map marks bad is never asked for.
    const Ranges mapped = map.UnreadableSectors(c.position, c.count);
    for (const TByteRange& read : source.reads) {
      for (const TByteRange& bad : mapped)
        EXPECT_TRUE(read.end <= bad.start || read.start >= bad.end);
    }
  }
}

TEST(SalvagingReadTest, ASectorIsReadAtMostThreeTimes) {
  FailingSource source(PatternedBytes(kDataSize), {{{0x1801, 0x1802}, FailingSource::kAlways}});
  std::vector<std::uint8_t> buffer(0x2000);
  ReadSalvaging(source, TDamageMap(), 0x1000, buffer.data(), buffer.size());
  // The whole range once, then each of its four sectors, the bad one thrice.
  const Ranges expected = {{0x1000, 0x3000}, {0x1000, 0x1800}, {0x1800, 0x2000}, {0x1800, 0x2000},
                           {0x1800, 0x2000}, {0x2000, 0x2800}, {0x2800, 0x3000}};
  EXPECT_EQ(source.reads, expected);
}

TEST(SalvagingReadTest, TheEndOfTheDataIsNoDamage) {
  FailingSource source(PatternedBytes(kDataSize), {});
  std::vector<std::uint8_t> buffer(0x2000);
  // Reading past the source's end throws EEndOfData instead of reporting the tail as unreadable.
  EXPECT_THROW(
      ReadSalvaging(source, TDamageMap(), kDataSize - 0x1000, buffer.data(), buffer.size()),
      EEndOfData);
}

}  // namespace
