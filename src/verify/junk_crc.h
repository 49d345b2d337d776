// The CRC32 of a whole disc's junk without generating most of it. A block
// of junk is linear in the bits of the seed it grows from (it is made by
// shifts and exclusive ors alone), and the CRC32 of a fixed number of bytes
// is linear in their bits but for a constant: one table of what each seed
// bit adds gives a block's CRC32 from its 68 seed bytes.
#ifndef ZOLVANE_VERIFY_JUNK_CRC_H_
#define ZOLVANE_VERIFY_JUNK_CRC_H_

#include <cstdint>
#include <vector>

#include "disc/junk.h"
#include "disc/junk_areas.h"

// zlib's CRC32 of the block of junk that `seed` gives.
std::uint32_t JunkBlockCrc32(const TJunkSeed& seed);

// Continues `crc` (zlib's CRC32 of a whole disc's bytes before `from`) over
// the bytes that the disc holds from `from` to `to` where the image holds
// none: junk in the sorted `junk_areas`, zeros elsewhere.
std::uint32_t Crc32PastImage(std::uint32_t crc, const std::vector<TDiscExtent>& junk_areas,
                             TJunkGenerator& junk, std::uint64_t from, std::uint64_t to);

#endif  // ZOLVANE_VERIFY_JUNK_CRC_H_
