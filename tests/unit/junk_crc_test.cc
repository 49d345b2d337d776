#include "verify/junk_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// zlib's CRC32 continued over `bytes`; zlib gives 0 for no buffer at all.
std::uint32_t Crc32(std::uint32_t crc, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return crc;
  return static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
}

TEST(JunkCrcTest, ABlocksCrc32ComesFromItsSeed) {
  std::vector<std::uint8_t> block(kJunkBlockSize);
  for (const char* id : {"GALE", "GPIE", "GM8E"}) {
    for (const std::uint64_t offset :
         {std::uint64_t{0}, std::uint64_t{0x608000}, std::uint64_t{0x57000000}}) {
      SCOPED_TRACE(std::string(id) + " " + std::to_string(offset));
      const TJunkSeed seed = JunkSeed(id, 1, offset);
      GenerateJunkBlock(seed, block.data());
      EXPECT_EQ(JunkBlockCrc32(seed), Crc32(0, block));
    }
  }
}

TEST(JunkCrcTest, TheRestOfADiscIsItsJunkAndZeros) {
  // Junk from inside the first block to inside the third, and from inside
  // the sixth to the end; zeros between.
  constexpr std::uint64_t kDisc = 8 * kJunkBlockSize;
  const std::vector<TDiscExtent> areas = {{0x100, 0x11000}, {0x2A00C, kDisc - 0x2A00C}};
  TJunkGenerator junk("GZLE", 0);
  for (const std::uint64_t from :
       std::vector<std::uint64_t>{0, 0x100, 0x8000, 0x13333, 0x2A00C, kDisc}) {
    SCOPED_TRACE(from);
    std::vector<std::uint8_t> rest(kDisc - from);
    RestoreJunk(areas, junk, from, rest.data(), rest.size());
    EXPECT_EQ(Crc32PastImage(0x12345678, areas, junk, from, kDisc), Crc32(0x12345678, rest));
  }
}

}  // namespace
