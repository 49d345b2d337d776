// Stretches of a container's bytes, and the disc sectors that damage is
// counted in.
#ifndef ZOLVANE_IO_BYTE_RANGE_H_
#define ZOLVANE_IO_BYTE_RANGE_H_

#include <cstdint>
#include <vector>

// A disc reads and fails in sectors of this size, counted from the
// container's first byte.
constexpr std::uint64_t kSectorSize = 2048;

// The start of the sector that holds `position`.
constexpr std::uint64_t SectorFloor(std::uint64_t position) {
  return position - position % kSectorSize;
}

// The first sector start at or after `position`; UINT64_MAX past the last
// one below 2^64.
constexpr std::uint64_t SectorCeil(std::uint64_t position) {
  if (position % kSectorSize == 0) return position;
  const std::uint64_t floor = SectorFloor(position);
  return floor > UINT64_MAX - kSectorSize ? UINT64_MAX : floor + kSectorSize;
}

// The bytes from `start` up to, not including, `end`.
struct TByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;

  std::uint64_t Size() const { return end - start; }
  bool operator==(const TByteRange& other) const {
    return start == other.start && end == other.end;
  }
};

// Adds `range` behind the sorted, disjoint `ranges`, joined with the last
// one where the two touch or overlap; an empty range adds nothing. `range`
// must not start before the last one does.
void AppendRange(std::vector<TByteRange>& ranges, TByteRange range);

// How many distinct sectors the sorted, disjoint `ranges` touch.
std::uint64_t CountSectors(const std::vector<TByteRange>& ranges);

#endif  // ZOLVANE_IO_BYTE_RANGE_H_
