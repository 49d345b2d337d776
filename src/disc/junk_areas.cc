#include "disc/junk_areas.h"

#include <algorithm>
#include <cstring>

namespace {

// Mastering leaves 28 bytes of zeros behind data, then junk from a 4-byte boundary.
std::uint64_t JunkAfterPadding(std::uint64_t end) {
  return (end + 31) & ~std::uint64_t{3};
}
std::uint64_t JunkRightAfter(std::uint64_t end) {
  return (end + 3) & ~std::uint64_t{3};
}

// Each zero byte of `bytes` becomes the byte of `junk` beside it, eight at a
// time: in each byte, its low seven bits plus 0x7F set the top bit unless they
// are all zero, so only a zero byte keeps its top bit clear (and no byte
// carries into the next).
void FillZeros(std::uint8_t* bytes, const std::uint8_t* junk, std::size_t count) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word, junk_word;
    std::memcpy(&word, bytes + i, 8);
    std::memcpy(&junk_word, junk + i, 8);
    const std::uint64_t zero_tops = ~(((word & kLow) + kLow) | word | kLow);
    word |= junk_word & ((zero_tops >> 7) * 0xFF);
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < count; ++i) {
    if (bytes[i] == 0) bytes[i] = junk[i];
  }
}

}  // namespace

std::vector<TDiscExtent> JunkAreas(std::vector<TDiscExtent> data, std::uint64_t fst_end,
                                   std::uint64_t disc_size) {
  std::sort(data.begin(), data.end(), [](const TDiscExtent& a, const TDiscExtent& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
  });
  std::vector<TDiscExtent> junk;
  const auto add = [&](std::uint64_t start, std::uint64_t end) {
    end = std::min(end, disc_size);
    if (start < end) junk.push_back({start, end - start});
  };
  std::uint64_t end = 0;  // of the data so far
  bool rim_gap_seen = false;
  for (const TDiscExtent& extent : data) {
    if (extent.offset < end) {  // overlaps what came before
      end = std::max(end, extent.End());
      continue;
    }
    const bool rim_gap = !rim_gap_seen && end > fst_end && extent.offset > end + kJunkBlockSize;
    rim_gap_seen = rim_gap_seen || rim_gap;
    if (end >= fst_end && extent.offset > JunkAfterPadding(end)) {
      add(rim_gap ? JunkRightAfter(end) : JunkAfterPadding(end), extent.offset);
    }
    end = extent.End();
  }
  if (JunkAfterPadding(end) >= fst_end) add(JunkAfterPadding(end), disc_size);
  return junk;
}

void RestoreJunk(const std::vector<TDiscExtent>& junk_areas, TJunkGenerator& junk,
                 std::uint64_t disc_offset, std::uint8_t* bytes, std::size_t count) {
  const std::uint64_t end = disc_offset + count;
  auto area = std::upper_bound(
      junk_areas.begin(), junk_areas.end(), disc_offset,
      [](std::uint64_t offset, const TDiscExtent& extent) { return offset < extent.End(); });
  for (; area != junk_areas.end() && area->offset < end; ++area) {
    std::uint64_t position = std::max(area->offset, disc_offset);
    const std::uint64_t stop = std::min(area->End(), end);
    while (position < stop) {
      const auto within = static_cast<std::size_t>(position % kJunkBlockSize);
      const auto length = static_cast<std::size_t>(
          std::min<std::uint64_t>(stop - position, kJunkBlockSize - within));
      FillZeros(bytes + (position - disc_offset), junk.Block(position / kJunkBlockSize) + within,
                length);
      position += length;
    }
  }
}
