/*
 * Checks how junk extents on a GameCube disc are derived from the data extents and the end of the
 * file system table, and that RestoreJunk puts generated junk back into zero bytes of those
 * extents only. The first test traces the gaps between merged data extents. Junk starts 28 bytes
 * past the end of data rounded up to 4 bytes, and a gap of 28 bytes or less holds none. The first
 * gap over 32 KiB after the one behind the table starts right at the data's end. The restore
 * fixture compares each byte with the generator's output for the same disc offset.
 */
#include "disc/junk_areas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Extents = std::vector<TDiscExtent>;

// The system areas of a small disc: boot.bin, bi2.bin, the apploader, the
// DOL, and the file system table, which ends at kFstEnd.
constexpr std::uint64_t kFstEnd = 0x6100;
// Appends the system areas, which end exactly at kFstEnd, so every case starts its first junk at
// 0x6100 + 0x1C = 0x611C.
Extents WithSystemAreas(Extents files) {
  files.insert(files.end(),
               {{0, 0x440}, {0x440, 0x2000}, {0x2440, 0x1C20}, {0x4080, 0x1F00}, {0x6000, 0x100}});
  return files;
}

TEST(JunkAreasTest, FollowTheMasteringLayout) {
  constexpr std::uint64_t kDisc = gcm_layout::kGameCubeDiscSize;
  struct Case {
    const char* name;
    Extents files;
    Extents expected;
  };
  // Worked example for the second case: the file ends at 0x8101, which rounds up to 0x8104, and
  // adding 0x1C gives 0x8120. In the third case the gap from 0x8120 to 0x10000 is under 32 KiB, so
  // the gap behind 0x10010 is the first long one and its junk starts at 0x10010 itself. The next
  // long gap is padded again, to 0x10002C.
  const Case cases[] = {
      {"no files: junk from 28 bytes behind the table to the disc's end",
       {},
       {{0x611C, kDisc - 0x611C}}},
      {"a file: junk before and behind it, from 4-byte boundaries",
       {{0x8000, 0x101}},
       {{0x611C, 0x8000 - 0x611C}, {0x8120, kDisc - 0x8120}}},
      {"the first gap over 32 KiB behind the table: junk right from the end, only there",
       {{0x8000, 0x101}, {0x10000, 0x10}, {0x100000, 0x10}, {0x200000, 0x10}},
       {{0x611C, 0x8000 - 0x611C},
        {0x8120, 0x10000 - 0x8120},
        {0x10010, 0x100000 - 0x10010},
        {0x10002C, 0x200000 - 0x10002C},
        {0x20002C, kDisc - 0x20002C}}},
      {"the gap right behind the table is never the rim's, however long",
       {{0x100000, 0x10}, {0x300001, 0x10}},
       {{0x611C, 0x100000 - 0x611C},
        {0x100010, 0x300001 - 0x100010},
        {0x300030, kDisc - 0x300030}}},
      {"a gap of 32 KiB exactly is no rim",
       {{0x8000, 0x100}, {0x10100, 0x10}},
       {{0x611C, 0x8000 - 0x611C}, {0x811C, 0x10100 - 0x811C}, {0x1012C, kDisc - 0x1012C}}},
      {"a gap of 28 bytes or less holds no junk",
       {{0x8000, 0x100}, {0x811C, 0x4}, {0x813C, 0x4}},
       {{0x611C, 0x8000 - 0x611C}, {0x815C, kDisc - 0x815C}}},
      {"an empty file splits a gap",
       {{0x8000, 0x100}, {0x9000, 0}},
       {{0x611C, 0x8000 - 0x611C}, {0x811C, 0x9000 - 0x811C}, {0x901C, kDisc - 0x901C}}},
      {"overlapping files count as one, in any order",
       {{0x9000, 0x20}, {0x8000, 0x1000}, {0x8800, 0x1000}, {0x8000, 0x10}},
       {{0x611C, 0x8000 - 0x611C}, {0x981C, kDisc - 0x981C}}},
      {"data past the disc's end: junk up to the end only",
       {{0x8000, 0x100}, {kDisc + 0x1000, 0x10}},
       {{0x611C, 0x8000 - 0x611C}, {0x8100, kDisc - 0x8100}}},
      {"no junk when the data fills the disc",
       {{0x8000, kDisc - 0x8000 - 8}},
       {{0x611C, 0x8000 - 0x611C}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JunkAreas(WithSystemAreas(c.files), kFstEnd), c.expected);
  }
}

TEST(JunkAreasTest, NoJunkBeforeTheTablesEnd) {
  // A table far behind the files: the files before it have no junk around them.
  const Extents data = {{0, 0x440},      {0x440, 0x2000},  {0x2440, 0x1C20},
                        {0x8000, 0x100}, {0x20000, 0x100}, {0x400000, 0x2000}};
  // The table ends at 0x402000 and every file lies before it, so junk begins only at 0x402000 +
  // 0x1C.
  EXPECT_EQ(JunkAreas(data, 0x402000),
            (Extents{{0x40201C, gcm_layout::kGameCubeDiscSize - 0x40201C}}));
  EXPECT_EQ(JunkAreas(data, 0x402000, 0x402010), Extents{});
}

// A small disc of junk areas, checked byte by byte against the rule.
class RestoreJunkTest : public ::testing::Test {
 protected:
  // Eight junk blocks: one area inside the first block, one three blocks long from 0x9000 that
  // crosses block boundaries, and one of 10 bytes at the start of the last block.
  static constexpr std::uint64_t kDisc = 8 * kJunkBlockSize;
  const Extents areas_ = {{0x100, 0x200}, {0x9000, 3 * kJunkBlockSize}, {7 * kJunkBlockSize, 10}};

  // An offset counts as junk when it is at least an area's offset and below that area's End().
  bool InJunk(std::uint64_t offset) const {
    for (const TDiscExtent& area : areas_) {
      if (offset >= area.offset && offset < area.End()) return true;
    }
    return false;
  }

  // Restores `bytes` at `offset` and checks every byte.
  void CheckRestore(std::uint64_t offset, std::vector<std::uint8_t> bytes) {
    // The same generator fills the expected junk for the buffer's own disc offsets, so junk[i] is
    // what offset + i should hold.
    std::vector<std::uint8_t> junk(bytes.size());
    TJunkGenerator generator("GZLE", 0);
    generator.Fill(offset, junk.data(), junk.size());
    const std::vector<std::uint8_t> before = bytes;
    RestoreJunk(areas_, generator, offset, bytes.data(), bytes.size());
    std::size_t restored = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Only a zero byte inside an area is restored; any other byte, and any zero outside the
      // areas, must come back unchanged.
      const bool restore = before[i] == 0 && InJunk(offset + i);
      ASSERT_EQ(bytes[i], restore ? junk[i] : before[i]) << "at " << offset + i;
      restored += restore;
    }
    // At least one byte must be restored, so a case that misses every area fails.
    EXPECT_GT(restored, 0u);
  }
};

TEST_F(RestoreJunkTest, ZerosInJunkAreasBecomeJunk) {
  CheckRestore(0, std::vector<std::uint8_t>(kDisc, 0));
  // Starting inside an area, ending inside another, across blocks.
  CheckRestore(0x180, std::vector<std::uint8_t>(0x9000 + kJunkBlockSize, 0));
  // Four bytes, starting 3 bytes into the 10-byte area at the start of block 7.
  CheckRestore(7 * kJunkBlockSize + 3, std::vector<std::uint8_t>(4, 0));
}

TEST_F(RestoreJunkTest, OtherBytesStayAsTheyAre) {
  std::vector<std::uint8_t> mixed(kDisc);
  // Every byte value, a third of them zeros.
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    // The zeros at every third index are candidates for restoring; the other indexes hold the low
    // byte of the index.
    mixed[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i);
  }
  CheckRestore(0, mixed);
  // Starts one byte into the second area, away from a block boundary.
  CheckRestore(0x9001, std::vector<std::uint8_t>(mixed.begin(), mixed.begin() + 50000));
}

TEST_F(RestoreJunkTest, NothingOutsideTheAreas) {
  std::vector<std::uint8_t> zeros(0x100, 0);
  TJunkGenerator generator("GZLE", 0);
  // 0x300 to 0x400 lies after the first area's end at 0x300 and before the second area at 0x9000,
  // so the zeros stay.
  RestoreJunk(areas_, generator, 0x300, zeros.data(), zeros.size());
  EXPECT_EQ(zeros, std::vector<std::uint8_t>(0x100, 0));
  // At kDisc, past every area, nothing changes either.
  RestoreJunk(areas_, generator, kDisc, zeros.data(), zeros.size());
  EXPECT_EQ(zeros, std::vector<std::uint8_t>(0x100, 0));
}

}  // namespace
