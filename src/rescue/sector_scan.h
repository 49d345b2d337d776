// Looking at every sector start of a damaged container in one pass: what
// finds images whose table is lost.
#ifndef ZOLVANE_RESCUE_SECTOR_SCAN_H_
#define ZOLVANE_RESCUE_SECTOR_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <functional>

#include "io/byte_source.h"
#include "rescue/damage_map.h"

// Told the `window` bytes at a sector start.
using TSectorVisitor = std::function<void(std::uint64_t position, const std::uint8_t* bytes)>;

// Offers `visit` every sector start below `limit` whose `window` bytes can be
// read, reading the source once, in order, in large blocks. Bytes that
// `damage` does not mark finished are never read; a block that fails is read
// again sector by sector, and the sectors that fail are skipped.
void ScanSectors(TByteSource& source, const TDamageMap& damage, std::uint64_t limit,
                 std::size_t window, const TSectorVisitor& visit);

#endif  // ZOLVANE_RESCUE_SECTOR_SCAN_H_
