// The structures of Dolphin's RVZ format (its docs/WiaAndRvz.md) as they lie
// in the file, as a GameCube disc uses them: no partitions, one stretch of
// raw data that covers the disc behind its first bytes, in groups of
// `chunk_size` bytes. WIA, the format RVZ grew from, shares the two headers.
// Numbers are big-endian; each field gives its offset from the structure's
// start. Here, below both the writer and the check of which disc an existing
// file holds, so that both read the one layout.
#ifndef ZOLVANE_DISC_RVZ_LAYOUT_H_
#define ZOLVANE_DISC_RVZ_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rvz {

constexpr std::string_view kMagic("RVZ\x01", 4);
constexpr std::string_view kWiaMagic("WIA\x01", 4);

// The file head, at the file's start.
struct TFileHead {
  char magic[4];                       // 0x00: kMagic
  std::uint8_t version[4];             // 0x04
  std::uint8_t version_compatible[4];  // 0x08: the oldest reader that can read the file
  std::uint8_t disc_size[4];           // 0x0C: sizeof(TDisc)
  std::uint8_t disc_hash[20];          // 0x10: SHA-1 of the disc struct
  std::uint8_t iso_file_size[8];       // 0x24: the disc image's size
  std::uint8_t file_size[8];           // 0x2C: this file's size
  std::uint8_t file_head_hash[20];     // 0x34: SHA-1 of the bytes before it
};
static_assert(sizeof(TFileHead) == 0x48);

// The disc struct, right behind the file head.
struct TDisc {
  std::uint8_t disc_type[4];             // 0x00: kGameCube
  std::uint8_t compression[4];           // 0x04: kZstd
  std::uint8_t compression_level[4];     // 0x08
  std::uint8_t chunk_size[4];            // 0x0C: a group's bytes of the disc
  std::uint8_t disc_head[0x80];          // 0x10: the disc's first bytes
  std::uint8_t partitions[4];            // 0x90: none on a GameCube disc
  std::uint8_t partition_entry_size[4];  // 0x94
  std::uint8_t partitions_offset[8];     // 0x98
  std::uint8_t partitions_hash[20];      // 0xA0: SHA-1 of the partition entries
  std::uint8_t raw_data_entries[4];      // 0xB4
  std::uint8_t raw_data_offset[8];       // 0xB8: the raw data entries, compressed
  std::uint8_t raw_data_size[4];         // 0xC0: their compressed size
  std::uint8_t groups[4];                // 0xC4: group entries
  std::uint8_t groups_offset[8];         // 0xC8: the group entries, compressed
  std::uint8_t groups_size[4];           // 0xD0: their compressed size
  std::uint8_t compressor_data_size;     // 0xD4
  std::uint8_t compressor_data[7];       // 0xD5: none for zstd
};
static_assert(sizeof(TDisc) == 0xDC);
constexpr std::uint32_t kGameCube = 1;
constexpr std::uint32_t kZstd = 5;
constexpr std::uint32_t kPartitionEntrySize = 0x30;
// Where the disc struct's copy of the disc's first bytes lies in the file.
constexpr std::size_t kDiscHeadAt = sizeof(TFileHead) + offsetof(TDisc, disc_head);
constexpr std::size_t kDiscHeadSize = sizeof(TDisc::disc_head);
// Group data may start right behind the two headers, on a multiple of 4.
constexpr std::uint64_t kDataStart = sizeof(TFileHead) + sizeof(TDisc);

// A stretch of the disc stored in groups.
struct TRawDataEntry {
  std::uint8_t data_offset[8];  // 0x00: on the disc
  std::uint8_t data_size[8];    // 0x08
  std::uint8_t group_index[4];  // 0x10: its first group
  std::uint8_t groups[4];       // 0x14
};
static_assert(sizeof(TRawDataEntry) == 0x18);

// Where a group's bytes lie in the file and how they are stored. A size of
// 0 is a group of zeros, stored as nothing.
struct TGroupEntry {
  std::uint8_t data_offset4[4];  // 0x0: file offset / 4
  std::uint8_t data_size[4];     // 0x4: with kFlag when compressed
  std::uint8_t packed_size[4];   // 0x8: the size before unpacking junk; 0: not packed
};
static_assert(sizeof(TGroupEntry) == 12);

// The top bit of a group's size: stored compressed; of a packed run's size:
// junk grown from a seed.
constexpr std::uint32_t kFlag = 0x80000000;

}  // namespace rvz

#endif  // ZOLVANE_DISC_RVZ_LAYOUT_H_
