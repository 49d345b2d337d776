/*
 * Works out which stretches of a disc hold junk rather than data, and writes generated junk back
 * into bytes read from a container. JunkAreas sorts the data extents and walks them while keeping
 * the end of the data so far. It records each gap past `fst_end`, clamped to `disc_size`, so its
 * result comes out sorted and disjoint. RestoreJunk depends on that order to binary-search the
 * areas that meet a buffer, and fills only its zero bytes, one junk block at a time.
 */
#include "gcmfile/junk_areas.h"

#include <algorithm>

namespace {

// Mastering leaves 28 bytes of zeros behind data, then junk from a 4-byte boundary.
std::uint64_t JunkAfterPadding(std::uint64_t end) {
  // Rounds end + 28 up to a multiple of 4, skipping the zero padding: end 0x101 gives 0x120.
  return (end + 31) & ~std::uint64_t{3};
}
std::uint64_t JunkRightAfter(std::uint64_t end) {
  // Rounds up to a multiple of 4 with no padding: 0x101 gives 0x104.
  return (end + 3) & ~std::uint64_t{3};
}

}  // namespace

std::vector<TDiscExtent> JunkAreas(std::vector<TDiscExtent> data, std::uint64_t fst_end,
                                   std::uint64_t disc_size) {
  // Sorting by offset lets the loop treat any extent that starts before `end` as overlapping the
  // data so far.
  std::sort(data.begin(), data.end(), [](const TDiscExtent& a, const TDiscExtent& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
  });
  std::vector<TDiscExtent> junk;
  const auto add = [&](std::uint64_t start, std::uint64_t end) {
    // Clamping drops any area that would start at or past the disc's end.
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
    // Only the first gap past the FST that is longer than one junk block counts here, and its junk
    // starts right after the data, with no padding.
    const bool rim_gap = !rim_gap_seen && end > fst_end && extent.offset > end + kJunkBlockSize;
    rim_gap_seen = rim_gap_seen || rim_gap;
    // Before the FST's end, and in gaps no wider than the padding, nothing is junk.
    if (end >= fst_end && extent.offset > JunkAfterPadding(end)) {
      add(rim_gap ? JunkRightAfter(end) : JunkAfterPadding(end), extent.offset);
    }
    end = extent.End();
  }
  // The tail after the last data runs to the disc's end, provided it starts no earlier than the
  // FST's end.
  if (JunkAfterPadding(end) >= fst_end) add(JunkAfterPadding(end), disc_size);
  return junk;
}

void RestoreJunk(const std::vector<TDiscExtent>& junk_areas, TJunkGenerator& junk,
                 std::uint64_t disc_offset, std::uint8_t* bytes, std::size_t count) {
  const std::uint64_t end = disc_offset + count;
  // This finds the first area ending after `disc_offset`, which is only correct because the areas
  // are sorted and disjoint.
  auto area = std::upper_bound(
      junk_areas.begin(), junk_areas.end(), disc_offset,
      [](std::uint64_t offset, const TDiscExtent& extent) { return offset < extent.End(); });
  for (; area != junk_areas.end() && area->offset < end; ++area) {
    std::uint64_t position = std::max(area->offset, disc_offset);
    const std::uint64_t stop = std::min(area->End(), end);
    while (position < stop) {
      // A piece never crosses a junk block: position = kJunkBlockSize + 10 reads block 1 from byte
      // 10.
      const auto within = static_cast<std::size_t>(position % kJunkBlockSize);
      const auto length = static_cast<std::size_t>(
          std::min<std::uint64_t>(stop - position, kJunkBlockSize - within));
      const std::uint8_t* from = junk.Block(position / kJunkBlockSize) + within;
      std::uint8_t* to = bytes + (position - disc_offset);
      // Only zero bytes take junk; any byte that was read as nonzero is kept.
      for (std::size_t i = 0; i < length; ++i) to[i] = to[i] != 0 ? to[i] : from[i];
      position += length;
    }
  }
}
