// The bytes of an RVZ file's tables and headers (disc/rvz_layout.h), as this
// tool writes them for a GameCube disc.
#ifndef ZOLVANE_OUTPUT_RVZ_FORMAT_H_
#define ZOLVANE_OUTPUT_RVZ_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc/rvz_layout.h"

namespace rvz {

// What a group entry (TGroupEntry) says.
struct GroupEntry {
  std::uint32_t data_offset4 = 0;  // file offset / 4
  std::uint32_t data_size = 0;     // with kFlag when compressed
  std::uint32_t packed_size = 0;   // the size before unpacking junk; 0: not packed
};

// The one raw data entry, from the disc head's end to `iso_size`.
std::vector<std::uint8_t> RawDataTable(std::uint64_t iso_size, std::uint32_t groups);
std::vector<std::uint8_t> GroupTable(const std::vector<GroupEntry>& groups);

// Everything that the two headers at the file's start say.
struct Headers {
  std::uint64_t iso_size = 0;
  std::uint64_t file_size = 0;
  std::int32_t compression_level = 0;
  std::uint32_t chunk_size = 0;
  std::array<std::uint8_t, kDiscHeadSize> disc_head{};
  std::uint64_t partitions_offset = 0;  // none; still an offset with its hash
  std::uint64_t raw_data_offset = 0;
  std::uint32_t raw_data_size = 0;  // compressed
  std::uint32_t groups = 0;
  std::uint64_t groups_offset = 0;
  std::uint32_t groups_size = 0;  // compressed
};
// The file head and the disc struct, kDataStart bytes, with their checksums.
std::vector<std::uint8_t> EncodeHeaders(const Headers& headers);

}  // namespace rvz

#endif  // ZOLVANE_OUTPUT_RVZ_FORMAT_H_
