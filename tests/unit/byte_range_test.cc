/*
 * Checks the byte-range helpers on table cases. AppendRange adds a half-open range to a list,
 * joins it with a range it touches or overlaps, and drops it when it is empty. CountSectors counts
 * the 2048-byte sectors that a list covers. SectorFloor and SectorCeil round a position down or up
 * to a sector start.
 */
#include "io/byte_range.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<TByteRange>;

TEST(ByteRangeTest, AppendJoinsRangesThatTouchOrOverlap) {
  struct Case {
    Ranges before;
    TByteRange added;
    Ranges after;
  };
  const Case cases[] = {
      {{}, {5, 9}, {{5, 9}}},
      {{{0, 4}}, {4, 9}, {{0, 9}}},          // touching
      {{{0, 6}}, {4, 9}, {{0, 9}}},          // overlapping
      {{{0, 10}}, {4, 9}, {{0, 10}}},        // inside
      {{{0, 4}}, {5, 9}, {{0, 4}, {5, 9}}},  // apart
      {{{0, 4}}, {7, 7}, {{0, 4}}},          // empty
  };
  for (const Case& c : cases) {
    Ranges ranges = c.before;
    AppendRange(ranges, c.added);
    EXPECT_EQ(ranges, c.after) << c.added.start << "-" << c.added.end;
  }
}

// A sector shared by two ranges counts once: 100-200 and 300-400 both lie in sector 0. The end is
// exclusive, so the range 0 to UINT64_MAX ends at byte UINT64_MAX - 1, which lies in sector
// (UINT64_MAX - 1) / 2048.
TEST(ByteRangeTest, CountsEachSectorTouchedOnce) {
  const std::pair<Ranges, std::uint64_t> cases[] = {
      {{}, 0},
      {{{0, 1}}, 1},
      {{{0, 2048}}, 1},
      {{{0, 2049}}, 2},
      {{{2047, 2049}}, 2},
      {{{100, 200}, {300, 400}}, 1},  // one sector shared
      {{{0, 1}, {4096, 4097}}, 2},
      {{{0, UINT64_MAX}}, (UINT64_MAX - 1) / 2048 + 1},
  };
  for (const auto& [ranges, count] : cases) EXPECT_EQ(CountSectors(ranges), count);
}

TEST(ByteRangeTest, RoundsToSectors) {
  struct Case {
    std::uint64_t position, floor, ceil;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 2048},
      {2048, 2048, 2048},
      {4095, 2048, 4096},
      // No sector start lies past the last one below 2^64.
      {UINT64_MAX, UINT64_MAX - 2047, UINT64_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SectorFloor(c.position), c.floor) << c.position;
    EXPECT_EQ(SectorCeil(c.position), c.ceil) << c.position;
  }
}

}  // namespace
