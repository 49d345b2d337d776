/*
 * Merges sorted ranges and counts the sectors they touch, without counting twice a sector that two
 * ranges share.
 */
#include "io/byte_range.h"

#include <algorithm>

void AppendRange(std::vector<TByteRange>& ranges, TByteRange range) {
  if (range.start >= range.end) return;
  // Ranges that only touch, with start equal to the last end, are joined too.
  if (!ranges.empty() && range.start <= ranges.back().end) {
    ranges.back().end = std::max(ranges.back().end, range.end);
  } else {
    ranges.push_back(range);
  }
}

std::uint64_t CountSectors(const std::vector<TByteRange>& ranges) {
  std::uint64_t count = 0;
  std::uint64_t counted_up_to = 0;  // sectors below this one are counted
  for (const TByteRange& range : ranges) {
    if (range.start >= range.end) continue;
    // Sectors counted already are skipped: [0,100) then [2000,2100) counts sector 0, then only
    // sector 1.
    const std::uint64_t first = std::max(range.start / kSectorSize, counted_up_to);
    const std::uint64_t last = (range.end - 1) / kSectorSize;
    if (last >= first) count += last - first + 1;
    counted_up_to = std::max(counted_up_to, last + 1);
  }
  return count;
}
