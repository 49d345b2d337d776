/*
 * A buffer is filled from a source despite damage. Sectors the map marks unreadable are zeroed
 * without a read. Each stretch between them is tried in one read, then sector by sector with
 * retries. Every zeroed range is appended in position order to the returned list.
 */
#include "rescue/salvaging_read.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Reads exactly `count` bytes; false when they cannot be read.
bool TryReadExact(TByteSource& source, std::uint64_t position, std::uint8_t* buffer,
                  std::size_t count) {
  const std::optional<std::size_t> got = TryReadAt(source, position, buffer, count);
  // A short read means the data ended, which is raised rather than counted as unreadable; only a
  // failed read gives false.
  if (got && *got < count) RaiseEndOfData();
  return got.has_value();
}

// Reads the bytes from `start` to `stop` into `buffer`, which holds the
// bytes from `base`: in one read, else sector by sector.
void ReadStretch(TByteSource& source, std::uint64_t base, std::uint8_t* buffer, std::uint64_t start,
                 std::uint64_t stop, std::vector<TByteRange>& unreadable) {
  if (start >= stop) return;
  if (TryReadExact(source, start, buffer + (start - base),
                   static_cast<std::size_t>(stop - start))) {
    return;
  }
  for (std::uint64_t sector = start; sector < stop;) {
    // Pieces end at sector boundaries, so a stretch that starts inside a sector first reads only
    // to that sector's end, and the last piece stops at `stop`.
    const std::uint64_t next = std::min(SectorFloor(sector) + kSectorSize, stop);
    std::uint8_t* at = buffer + (sector - base);
    const auto size = static_cast<std::size_t>(next - sector);
    int attempts = 0;
    while (!TryReadExact(source, sector, at, size)) {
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
    // The damaged sectors come cut to the requested bytes, so this zeroing stays inside the
    // buffer.
    std::memset(buffer + (bad.start - position), 0, static_cast<std::size_t>(bad.Size()));
    AppendRange(unreadable, bad);
    next = bad.end;
  }
  ReadStretch(source, position, buffer, next, position + count, unreadable);
  return unreadable;
}
