#include "disc/junk.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "io/byte_order.h"

namespace {

constexpr std::size_t kSeedWords = kJunkSeedBytes / 4;
constexpr std::size_t kLongLag = 521;  // words of state
constexpr std::size_t kShortLag = 32;

// One step of the generator: every word of the state xor the word 32 before
// it, in the sequence that runs on from the previous state.
void Advance(std::uint32_t* state) {
  for (std::size_t i = 0; i < kShortLag; ++i) state[i] ^= state[i + kLongLag - kShortLag];
  for (std::size_t i = kShortLag; i < kLongLag; ++i) state[i] ^= state[i - kShortLag];
}

}  // namespace

TJunkSeed JunkSeed(const char game_id[4], std::uint8_t disc_number, std::uint64_t disc_offset) {
  const auto id = [&](int i) { return static_cast<std::uint8_t>(game_id[i]); };
  const std::uint32_t disc_key = ((std::uint32_t{id(2)} << 24) | (std::uint32_t{id(1)} << 16) |
                                  (std::uint32_t{static_cast<std::uint8_t>(id(3) + id(2))} << 8) |
                                  static_cast<std::uint8_t>(id(0) + id(1))) ^
                                 disc_number;
  const auto block = static_cast<std::uint32_t>(disc_offset / kJunkBlockSize);
  // A linear congruential generator gives the seed one bit per step, its top bit.
  std::uint32_t lcg = (disc_key * 0x260BCD5u) ^ (block * 0x1EF29123u);
  std::uint32_t words[kSeedWords];
  for (std::uint32_t& word : words) {
    word = 0;
    for (int bit = 0; bit < 32; ++bit) {
      lcg = lcg * 0x5D588B65u + 1;
      word = (word >> 1) | (lcg & 0x80000000u);
    }
  }
  words[16] ^= (words[0] >> 9) ^ (words[16] << 23);
  TJunkSeed seed;
  for (std::size_t i = 0; i < kSeedWords; ++i) PutBigEndian32(&seed[4 * i], words[i]);
  return seed;
}

void GenerateJunkBlock(const TJunkSeed& seed, std::uint8_t* block) {
  std::uint32_t state[kLongLag];
  for (std::size_t i = 0; i < kSeedWords; ++i) state[i] = BigEndianToUInt(&seed[4 * i]);
  for (std::size_t i = kSeedWords; i < kLongLag; ++i) {
    state[i] = (state[i - kSeedWords] << 23) ^ (state[i - kSeedWords + 1] >> 9) ^ state[i - 1];
  }
  // A word goes out as its bits 31-24, 25-18, 15-8 and 7-0. Picking the bits
  // now commutes with the xor steps, and so does holding each word as its
  // big-endian bytes: the state's bytes are then the output as they are.
  for (std::uint32_t& word : state) {
    std::uint8_t bytes[4];
    PutBigEndian32(bytes, (word & 0xFF00FFFFu) | ((word >> 2) & 0x00FF0000u));
    std::memcpy(&word, bytes, sizeof(bytes));
  }
  for (int i = 0; i < 4; ++i) Advance(state);
  for (std::size_t done = 0;;) {
    const std::size_t length = std::min(sizeof(state), kJunkBlockSize - done);
    std::memcpy(block + done, state, length);
    done += length;
    if (done == kJunkBlockSize) return;
    Advance(state);
  }
}

TJunkGenerator::TJunkGenerator(const char game_id[4], std::uint8_t disc_number)
    : disc_number_(disc_number),
      block_(kJunkBlockSize),
      block_index_(std::numeric_limits<std::uint64_t>::max()) {
  std::memcpy(game_id_, game_id, sizeof(game_id_));
}

TJunkSeed TJunkGenerator::Seed(std::uint64_t disc_offset) const {
  return JunkSeed(game_id_, disc_number_, disc_offset);
}

const std::uint8_t* TJunkGenerator::Block(std::uint64_t index) {
  if (index != block_index_) {
    GenerateJunkBlock(Seed(index * kJunkBlockSize), block_.data());
    block_index_ = index;
  }
  return block_.data();
}

void TJunkGenerator::Fill(std::uint64_t disc_offset, std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    const std::uint64_t index = disc_offset / kJunkBlockSize;
    const auto within = static_cast<std::size_t>(disc_offset % kJunkBlockSize);
    const std::size_t length = std::min(count, kJunkBlockSize - within);
    if (length == kJunkBlockSize && index != block_index_) {
      // A whole block goes straight to the caller, sparing a copy.
      GenerateJunkBlock(Seed(disc_offset), out);
    } else {
      std::memcpy(out, Block(index) + within, length);
    }
    disc_offset += length;
    out += length;
    count -= length;
  }
}
