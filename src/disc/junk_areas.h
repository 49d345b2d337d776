// Where a mastered GameCube disc holds junk, worked out from where its data
// lies, the way Nintendo's mastering laid it out (as nod's disc builder
// rebuilds it; nod calls its rule not quite exact, and only a dump database
// can tell), and how an extracted image gets its junk back.
#ifndef ZOLVANE_DISC_JUNK_AREAS_H_
#define ZOLVANE_DISC_JUNK_AREAS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc/gcm_layout.h"
#include "disc/junk.h"

// Bytes [offset, offset + length) of a disc.
struct TDiscExtent {
  std::uint64_t offset;
  std::uint64_t length;
  std::uint64_t End() const { return offset + length; }
  bool operator==(const TDiscExtent& other) const {
    return offset == other.offset && length == other.length;
  }
};

// The junk areas of a disc, sorted, up to `disc_size`. `data` holds, in any
// order, every file of the file system table (empty ones too) and the system
// areas: the disc header (0, 0x440), its second part (0x440, 0x2000), the
// apploader (0x2440, its 0x20-byte header, code and trailer), the main DOL and
// the file system table itself, which ends at `fst_end`. Overlapping extents
// count as one. Junk lies only from `fst_end` on, in the gaps between the
// extents: from 28 bytes after an extent's end, rounded to 4 bytes ((end + 31)
// & ~3), or straight from its end rounded to 4 bytes at the first gap of more
// than 32 KiB behind an extent that ends past `fst_end` (where the files near
// the disc's centre give way to those near its edge); and from the last
// extent's end, 28 bytes on, to `disc_size`.
std::vector<TDiscExtent> JunkAreas(std::vector<TDiscExtent> data, std::uint64_t fst_end,
                                   std::uint64_t disc_size = gcm_layout::kGameCubeDiscSize);

// Gives each zero byte of `bytes` (the disc's bytes from `disc_offset`) that
// lies in one of the sorted `junk_areas` its junk byte; other bytes stay as
// they are. A byte that the extracted image does not reach counts as zero:
// pass zeros for it.
void RestoreJunk(const std::vector<TDiscExtent>& junk_areas, TJunkGenerator& junk,
                 std::uint64_t disc_offset, std::uint8_t* bytes, std::size_t count);

#endif  // ZOLVANE_DISC_JUNK_AREAS_H_
