/*
 * Gives zlib's CRC32 of junk blocks from their seeds by table lookups, and carries a running CRC32
 * over whole junk blocks without generating them. Tables() builds two tables once, on first use:
 * one holding what each single seed bit adds to a block's CRC32 beyond the zero seed's, and one
 * that carries a CRC over a block's length of bytes. FillParts builds both tables and Apply reads
 * them. Crc32PastImage walks block by block, using the tables for whole blocks inside one junk
 * area and hashing the restored bytes of every other piece.
 */
#include "verify/junk_crc.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

// What each byte value at each place adds to a linear map of 32-bit words.
template <std::size_t kBytes>
using TLinearParts = std::array<std::array<std::uint32_t, 256>, kBytes>;

// Fills `parts` from what each single bit adds, `bit_part(place, bit)`.
template <std::size_t kBytes, typename TBitPart>
void FillParts(TLinearParts<kBytes>& parts, TBitPart bit_part) {
  for (std::size_t place = 0; place < kBytes; ++place) {
    std::array<std::uint32_t, 256>& values = parts[place];
    values[0] = 0;
    for (unsigned value = 1; value < 256; ++value) {
      // value & -value isolates the lowest set bit, and value & (value - 1) is a smaller value
      // already filled. For example, value 6 gives low_bit 2 and values[4] ^ values[2].
      const unsigned low_bit = value & (0u - value);
      values[value] = value == low_bit ? bit_part(place, low_bit)
                                       : values[value & (value - 1)] ^ values[low_bit];
    }
  }
}

template <std::size_t kBytes>
std::uint32_t Apply(const TLinearParts<kBytes>& parts, const std::uint8_t* bytes) {
  std::uint32_t word = 0;
  // Because the map is linear, the part a word gets from a byte does not depend on the other
  // bytes, so the lookups are combined by exclusive or.
  for (std::size_t place = 0; place < kBytes; ++place) word ^= parts[place][bytes[place]];
  return word;
}

struct TJunkCrcTables {
  std::uint32_t zeros = 0;  // the CRC32 of a block of zeros, which the zero seed gives
  TLinearParts<kJunkSeedBytes> seed;
  // A CRC32 carried on over a block's length of bytes, by the bytes of its
  // value (little-endian).
  TLinearParts<4> carry;
};

const TJunkCrcTables& Tables() {
  static const TJunkCrcTables tables = [] {
    TJunkCrcTables made;
    std::vector<std::uint8_t> block(kJunkBlockSize);
    made.zeros = static_cast<std::uint32_t>(crc32_z(0, block.data(), block.size()));
    FillParts(made.seed, [&](std::size_t place, unsigned bit) {
      TJunkSeed seed{};
      seed[place] = static_cast<std::uint8_t>(bit);
      GenerateJunkBlock(seed, block.data());
      // Exclusive or with the zero seed's CRC removes the constant, leaving only what this bit
      // adds.
      return static_cast<std::uint32_t>(crc32_z(0, block.data(), block.size())) ^ made.zeros;
    });
    FillParts(made.carry, [](std::size_t place, unsigned bit) {
      // With a second CRC of 0, crc32_combine gives only the shift of the first CRC over a block's
      // length, which is the part of CRC(A||B) that CRC(A) contributes.
      return static_cast<std::uint32_t>(
          crc32_combine(static_cast<uLong>(bit) << (8 * place), 0, kJunkBlockSize));
    });
    return made;
  }();
  return tables;
}

}  // namespace

std::uint32_t JunkBlockCrc32(const TJunkSeed& seed) {
  const TJunkCrcTables& tables = Tables();
  return tables.zeros ^ Apply(tables.seed, seed.data());
}

std::uint32_t Crc32PastImage(std::uint32_t crc, const std::vector<TDiscExtent>& junk_areas,
                             TJunkGenerator& junk, std::uint64_t from, std::uint64_t to) {
  const TJunkCrcTables& tables = Tables();
  std::vector<std::uint8_t> bytes;
  auto area = junk_areas.begin();
  for (std::uint64_t position = from; position < to;) {
    // The piece ends at the next block boundary, or at `to` if that comes first. For example,
    // position B + 16 with block size B gives end 2B.
    const std::uint64_t end = std::min(to, (position / kJunkBlockSize + 1) * kJunkBlockSize);
    while (area != junk_areas.end() && area->End() <= position) ++area;
    // Only an aligned whole block lying wholly inside one area takes the shortcut. Partial blocks,
    // blocks crossing an area edge, and zeros are hashed byte by byte.
    if (end - position == kJunkBlockSize && area != junk_areas.end() && area->offset <= position &&
        end <= area->End()) {
      // The little-endian bytes of crc match the places of the carry table.
      const std::uint8_t carried[4] = {
          static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
          static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
      // This is CRC(A||B): the carried CRC of what came before, exclusive or the block's own CRC.
      crc = Apply(tables.carry, carried) ^ JunkBlockCrc32(junk.Seed(position));
    } else {
      // The buffer starts as zeros, so bytes outside every junk area hash as zeros.
      bytes.assign(static_cast<std::size_t>(end - position), 0);
      RestoreJunk(junk_areas, junk, position, bytes.data(), bytes.size());
      crc = static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
    }
    position = end;
  }
  return crc;
}
