/*
 * Checks TJunkGenerator against bytes read from real discs. It also checks that its output depends
 * only on the disc number and the first four bytes of the game id, that a range gives the same
 * bytes however the requests are cut, and that a block's seed alone regenerates the block through
 * GenerateJunkBlock.
 */
#include "disc/junk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses a fresh generator on each call, so no state carries over between cases.
Bytes Junk(const char* game_id, std::uint8_t disc, std::uint64_t offset, std::size_t count) {
  TJunkGenerator generator(game_id, disc);
  Bytes bytes(count);
  generator.Fill(offset, bytes.data(), count);
  return bytes;
}

// Bytes read from real discs.
TEST(JunkTest, ReproducesRealDiscs) {
  struct Case {
    const char* game_id;
    std::uint64_t offset;
    Bytes expected;
  };
  const Case cases[] = {
      {"GALE",
       0x600000,
       {0xE9, 0x47, 0x67, 0xBD, 0x41, 0x50, 0x4D, 0x5D, 0x61, 0x48, 0xB1, 0x99, 0xA0, 0x12, 0x0C,
        0xBA}},
      {"GALE",
       0x608000,
       {0xE2, 0xBB, 0xBD, 0x77, 0xDA, 0xB2, 0x22, 0x42, 0x1C, 0x0C, 0x0B, 0xFC, 0xAC, 0x06, 0xEA,
        0xD0}},
      {"GPIE",
       0x322904,
       {0x97, 0xD8, 0x23, 0x0B, 0x12, 0xAA, 0x20, 0x45, 0xC2, 0xBD, 0x71, 0x8C, 0x30, 0x32, 0xC5,
        0x2F}},
      // Across a block boundary: the generator starts anew at 0x28000.
      {"GM8E", 0x27FF0, {0xAD, 0x6F, 0x21, 0xBE, 0x05, 0x57, 0x10, 0xED, 0xEA, 0xB0, 0x8E,
                         0xFD, 0x91, 0x58, 0xA2, 0x0E, 0xDC, 0x0D, 0x59, 0xC0, 0x02, 0x98,
                         0xA5, 0x00, 0x39, 0x5B, 0x68, 0xA6, 0x5D, 0x53, 0x2D, 0xB6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game_id);
    EXPECT_EQ(Junk(c.game_id, 0, c.offset, c.expected.size()), c.expected);
  }
}

TEST(JunkTest, DependsOnTheDiscNumberAndTheGameIdsFirstFourBytes) {
  // Changing only the disc number changes the bytes.
  EXPECT_NE(Junk("GALE", 1, 0x600000, 16), Junk("GALE", 0, 0x600000, 16));
  EXPECT_NE(Junk("GALP", 0, 0x600000, 16), Junk("GALE", 0, 0x600000, 16));
  // Only the first four bytes of the id count, so "GALE01" and "GALExx" give the same bytes.
  EXPECT_EQ(Junk("GALE01", 0, 0x600000, 16), Junk("GALExx", 0, 0x600000, 16));
}

// Whole blocks, parts of blocks, and runs across blocks give the same bytes
// however the requests are cut.
TEST(JunkTest, AnyRangeEqualsTheSameBytesFilledPieceByPiece) {
  // Starts 1000 bytes before block 5, so the range runs from the end of block 4 through three
  // whole blocks to 1000 bytes into block 8.
  const std::uint64_t start = 5 * kJunkBlockSize - 1000;
  const Bytes whole = Junk("GM8E", 0, start, 3 * kJunkBlockSize + 2000);
  TJunkGenerator generator("GM8E", 0);
  // Pieces of 1, 7 and block size + 3 put the cut points off block boundaries. One generator
  // serves every piece size, so state left by earlier fills must not change later output.
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{7}, std::size_t{4096}, kJunkBlockSize, kJunkBlockSize + 3}) {
    SCOPED_TRACE(piece);
    Bytes pieces(whole.size());
    for (std::size_t done = 0; done < pieces.size(); done += piece) {
      // The last piece is shortened to what remains.
      const std::size_t count = std::min(piece, pieces.size() - done);
      generator.Fill(start + done, pieces.data() + done, count);
    }
    EXPECT_EQ(pieces, whole);
  }
  // A whole aligned block, cached or not.
  Bytes block(kJunkBlockSize);
  generator.Fill(6 * kJunkBlockSize, block.data(), block.size());
  // Block 6 starts 6 * block size - start, which is block size + 1000 bytes, into whole.
  EXPECT_EQ(Bytes(whole.begin() + 1000 + kJunkBlockSize, whole.begin() + 1000 + 2 * kJunkBlockSize),
            block);
  // Block(6) points at the generator's own copy of block 6, which must hold the same bytes.
  EXPECT_EQ(Bytes(generator.Block(6), generator.Block(6) + kJunkBlockSize), block);
}

// What an RVZ file stores for a block of junk: the seed regenerates it.
TEST(JunkTest, SeedRegeneratesItsBlock) {
  TJunkGenerator generator("GPIE", 1);
  const std::uint64_t block_start = 0x320000;
  // Every offset within one block shares its seed, and the first byte of the next block takes a
  // new one.
  EXPECT_EQ(generator.Seed(block_start), generator.Seed(block_start + kJunkBlockSize - 1));
  EXPECT_NE(generator.Seed(block_start), generator.Seed(block_start + kJunkBlockSize));
  EXPECT_EQ(generator.Seed(block_start), JunkSeed("GPIE", 1, block_start));
  Bytes block(kJunkBlockSize);
  // The seed alone, with no generator, reproduces the block that Fill gives.
  GenerateJunkBlock(generator.Seed(block_start), block.data());
  EXPECT_EQ(block, Junk("GPIE", 1, block_start, kJunkBlockSize));
}

}  // namespace
