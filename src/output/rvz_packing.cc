/*
 * Splits a group along the disc's junk blocks and compares each piece, word by word, with the
 * generator's bytes for that block to find long matching runs. It then writes the group as raw
 * records alternating with junk-seed records. Each seed is taken at the run's own disc offset, and
 * runs are found one block at a time, so no run crosses a block boundary.
 */
#include "output/rvz_packing.h"

#include <algorithm>
#include <cstring>

#include "io/byte_order.h"
#include "output/rvz_format.h"

namespace {

// A seed and its size cost 72 bytes, and the bytes behind the run 4 more:
// shorter runs are kept as they are.
constexpr std::size_t kMinJunkRun = 128;

struct Run {
  std::size_t start;  // from the group's start
  std::size_t length;
};

bool WordsEqual(const std::uint8_t* a, const std::uint8_t* b) {
  return std::memcmp(a, b, 4) == 0;
}

// The runs of `junk` in `count` bytes of one block, found from word
// boundaries.
void FindRuns(const std::uint8_t* data, const std::uint8_t* junk, std::size_t count,
              std::size_t group_offset, std::vector<Run>& runs) {
  for (std::size_t at = 0; at + 4 <= count;) {
    if (!WordsEqual(data + at, junk + at)) {
      at += 4;
      continue;
    }
    std::size_t end = at + 4;
    while (end + 4 <= count && WordsEqual(data + end, junk + end)) end += 4;
    while (end < count && data[end] == junk[end]) ++end;
    // For example, words matching from byte 8 through byte 139 give a run of 132 bytes at
    // group_offset+8, which is kept because it is at least 128. Scanning then resumes at byte 140.
    if (end - at >= kMinJunkRun) runs.push_back({group_offset + at, end - at});
    at = (end + 3) & ~std::size_t{3};
  }
}

void PutRaw(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& packed) {
  if (count == 0) return;
  const std::size_t at = packed.size();
  packed.resize(at + 4 + count);
  PutBigEndian32(&packed[at], static_cast<std::uint32_t>(count));
  std::memcpy(&packed[at + 4], bytes, count);
}

void PutJunk(std::size_t count, const TJunkSeed& seed, std::vector<std::uint8_t>& packed) {
  const std::size_t at = packed.size();
  packed.resize(at + 4 + seed.size());
  PutBigEndian32(&packed[at], static_cast<std::uint32_t>(count) | rvz::kFlag);
  std::copy(seed.begin(), seed.end(), &packed[at + 4]);
}

}  // namespace

bool PackJunk(const std::uint8_t* data, std::size_t size, std::uint64_t disc_offset,
              TJunkGenerator& junk, std::vector<std::uint8_t>& packed) {
  std::vector<Run> runs;
  for (std::size_t at = 0; at < size;) {
    const std::uint64_t offset = disc_offset + at;
    const std::size_t within = offset % kJunkBlockSize;
    // Pieces end at block boundaries. With 32 KiB blocks, disc_offset 0x7000 and size 0x2000, the
    // first piece is 0x1000 bytes long and the second starts the next block.
    const std::size_t count = std::min(size - at, kJunkBlockSize - within);
    FindRuns(data + at, junk.Block(offset / kJunkBlockSize) + within, count, at, runs);
    at += count;
  }
  if (runs.empty()) return false;

  packed.clear();
  std::size_t done = 0;
  for (const Run& run : runs) {
    // The gap before each run, and later the tail after the last run, become raw records. PutRaw
    // writes nothing for a gap of zero bytes, so adjacent runs leave no empty record between them.
    PutRaw(data + done, run.start - done, packed);
    PutJunk(run.length, junk.Seed(disc_offset + run.start), packed);
    done = run.start + run.length;
  }
  PutRaw(data + done, size - done, packed);
  return true;
}
