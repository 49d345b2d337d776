// The "junk" that a mastered GameCube disc holds wherever it has no data: a
// lagged Fibonacci generator (xor, lags 32 and 521) seeded from the game ID
// and the disc number, and started anew at every 32 KiB block of the disc.
// Dolphin's RVZ documentation describes the generator.
#ifndef ZOLVANE_DISC_JUNK_H_
#define ZOLVANE_DISC_JUNK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kJunkBlockSize = 0x8000;
constexpr std::size_t kJunkSeedBytes = 17 * 4;

// The state that one 32 KiB block of junk grows from: 17 big-endian 32-bit
// words, as an RVZ file stores it for a run of junk.
using TJunkSeed = std::array<std::uint8_t, kJunkSeedBytes>;

// The seed of the block that holds `disc_offset`, for the disc whose game ID
// starts with `game_id` (its first four bytes count).
TJunkSeed JunkSeed(const char game_id[4], std::uint8_t disc_number, std::uint64_t disc_offset);

// Writes the kJunkBlockSize bytes that `seed` gives. An RVZ reader starts a
// run of junk that begins inside a block (at disc offset % kJunkBlockSize)
// from the same seed, skipping the bytes before it, and never carries a run
// past the block's end.
void GenerateJunkBlock(const TJunkSeed& seed, std::uint8_t* block);

// The junk of one disc at any offset. It keeps the last block it generated,
// so that runs of small requests cost a copy each.
class TJunkGenerator {
 public:
  TJunkGenerator(const char game_id[4], std::uint8_t disc_number);

  // Writes the junk bytes of the disc from `disc_offset`, across blocks.
  void Fill(std::uint64_t disc_offset, std::uint8_t* out, std::size_t count);

  TJunkSeed Seed(std::uint64_t disc_offset) const;

  // The kJunkBlockSize bytes of block `index` (from disc offset index * 32
  // KiB), valid until the next call on this generator.
  const std::uint8_t* Block(std::uint64_t index);

 private:
  char game_id_[4];
  std::uint8_t disc_number_;
  std::vector<std::uint8_t> block_;
  std::uint64_t block_index_;  // of the block held in block_
};

#endif  // ZOLVANE_DISC_JUNK_H_
