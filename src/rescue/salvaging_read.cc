#include "rescue/salvaging_read.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads exactly `count` bytes; false when they cannot be read.
bool TryRead(TByteSource& source, std::uint64_t position, std::uint8_t* buffer, std::size_t count) {
  std::size_t got = 0;
  try {
    got = source.ReadAt(position, buffer, count);
  } catch (const rtl::EInOutError&) {
    return false;
  }
  if (got < count) RaiseEndOfData();
  return true;
}

// Reads the bytes from `start` to `stop` into `buffer`, which holds the
// bytes from `base`: in one read, else sector by sector.
void ReadStretch(TByteSource& source, std::uint64_t base, std::uint8_t* buffer, std::uint64_t start,
                 std::uint64_t stop, std::vector<TByteRange>& unreadable) {
  if (start >= stop) return;
  if (TryRead(source, start, buffer + (start - base), static_cast<std::size_t>(stop - start))) {
    return;
  }
  for (std::uint64_t sector = start; sector < stop;) {
    const std::uint64_t next = std::min(SectorFloor(sector) + kSectorSize, stop);
    std::uint8_t* at = buffer + (sector - base);
    const auto size = static_cast<std::size_t>(next - sector);
    int attempts = 0;
    while (!TryRead(source, sector, at, size)) {
      if (++attempts == kSectorReadAttempts) {
        std::memset(at, 0, size);
        AppendRange(unreadable, {sector, next});
        break;
      }
    }
    sector = next;
  }
}

}  // namespace

std::vector<TByteRange> ReadSalvaging(TByteSource& source, const TDamageMap& damage,
                                      std::uint64_t position, std::uint8_t* buffer,
                                      std::size_t count) {
  std::vector<TByteRange> unreadable;
  std::uint64_t next = position;  // bytes before it are done
  for (const TByteRange& bad : damage.UnreadableSectors(position, count)) {
    ReadStretch(source, position, buffer, next, bad.start, unreadable);
    std::memset(buffer + (bad.start - position), 0, static_cast<std::size_t>(bad.Size()));
    AppendRange(unreadable, bad);
    next = bad.end;
  }
  ReadStretch(source, position, buffer, next, position + count, unreadable);
  return unreadable;
}
