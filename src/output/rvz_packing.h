// RVZ's packing of a group: each run of junk in it, within one 32 KiB block
// of the disc, stored as the seed it grows from (its size with the top bit
// set, then the 68-byte seed), and the bytes between as they are (their
// size, then the bytes). Sizes are 4 bytes, big-endian.
#ifndef ZOLVANE_OUTPUT_RVZ_PACKING_H_
#define ZOLVANE_OUTPUT_RVZ_PACKING_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc/junk.h"

// Packs the `size` bytes of the disc from `disc_offset` (a multiple of 4)
// into `packed`; false when they hold no run of junk worth a seed, and
// `packed` is then left as it is.
bool PackJunk(const std::uint8_t* data, std::size_t size, std::uint64_t disc_offset,
              TJunkGenerator& junk, std::vector<std::uint8_t>& packed);

#endif  // ZOLVANE_OUTPUT_RVZ_PACKING_H_
