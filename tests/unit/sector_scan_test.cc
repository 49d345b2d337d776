/*
 * Checks ScanSectors, which reads a source in order in large blocks and calls back once per sector
 * start with a window of kWindow bytes. It skips sectors the map leaves unfinished and sectors
 * whose read fails. Offered collects the starts and checks each window against the patterned
 * bytes.
 */
#include "rescue/sector_scan.h"

#include <gtest/gtest.h>

#include "failing_source.h"

namespace {

using Ranges = std::vector<TByteRange>;

constexpr std::size_t kWindow = 16;

// The sector starts that a scan offers, each checked against the source.
std::vector<std::uint64_t> Offered(FailingSource& source, const TDamageMap& damage,
                                   std::uint64_t limit) {
  const std::vector<std::uint8_t> bytes = PatternedBytes(static_cast<std::size_t>(source.Size()));
  std::vector<std::uint64_t> offered;
  ScanSectors(source, damage, limit, kWindow, [&](std::uint64_t at, const std::uint8_t* window) {
    EXPECT_TRUE(std::equal(window, window + kWindow, bytes.begin() + static_cast<long>(at))) << at;
    offered.push_back(at);
  });
  return offered;
}

// Sector starts from first up to before end: Sectors(0, 3 * kSectorSize) gives 0, kSectorSize and
// 2 * kSectorSize.
std::vector<std::uint64_t> Sectors(std::uint64_t first, std::uint64_t end) {
  std::vector<std::uint64_t> starts;
  for (std::uint64_t at = first; at < end; at += kSectorSize) starts.push_back(at);
  return starts;
}

TEST(SectorScanTest, OffersEverySectorOnceReadingInOrder) {
  // Longer than a block, and a last sector too short for a window.
  const std::uint64_t size = 3 * 1024 * 1024 + 2 * kSectorSize + 8;
  FailingSource source(PatternedBytes(size), {});
  // The last sector starts at size - 8 but holds only 8 bytes, fewer than a window, so the starts
  // end before it.
  EXPECT_EQ(Offered(source, TDamageMap(), UINT64_MAX), Sectors(0, size - 8));
  std::uint64_t next = 0;
  // Reads must follow each other with no gap or overlap, each but the last at least 1 MiB long,
  // ending at the source's size.
  for (const TByteRange& read : source.reads) {
    EXPECT_EQ(read.start, next);
    if (read.end < size) {
      EXPECT_GE(read.Size(), 1024u * 1024) << read.start;
    }
    next = read.end;
  }
  EXPECT_EQ(next, size);
  // The starts below a limit only.
  FailingSource limited(PatternedBytes(size), {});
  // A limit of 3 * kSectorSize + 1 still offers the sector starting at 3 * kSectorSize, so four
  // starts.
  EXPECT_EQ(Offered(limited, TDamageMap(), 3 * kSectorSize + 1), Sectors(0, 4 * kSectorSize));
}

TEST(SectorScanTest, NeverReadsBadAreasAndSkipsSectorsThatFail) {
  const std::uint64_t size = 64 * kSectorSize;
  // Sectors 3 and 4 are not finished (a byte of 4 only), sector 9 fails.
  const TDamageMap damage =
      TDamageMap::Parse("0 + 1\n0 0x1800 +\n0x1800 0x801 ?\n0x2001 0x20000 +\n").value();
  FailingSource source(PatternedBytes(size),
                       {{{9 * kSectorSize + 100, 9 * kSectorSize + 101}, FailingSource::kAlways}});
  std::vector<std::uint64_t> expected = Sectors(0, 3 * kSectorSize);
  for (std::uint64_t at : Sectors(5 * kSectorSize, 9 * kSectorSize)) expected.push_back(at);
  for (std::uint64_t at : Sectors(10 * kSectorSize, size)) expected.push_back(at);
  EXPECT_EQ(Offered(source, damage, UINT64_MAX), expected);
  for (const TByteRange& read : source.reads) {
    // No read may touch an area the map marks unreadable, so the scan avoids those areas instead
    // of reading them and failing.
    EXPECT_FALSE(damage.IsUnreadable(read.start, read.Size())) << read.start;
  }
}

}  // namespace
