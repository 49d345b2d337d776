// The structures that the reader takes from a GameCube disc image (GCM), as
// they lie on disc. Numbers are
// big-endian; each field gives its offset from the structure's start.
#ifndef ZOLVANE_DISC_GCM_LAYOUT_H_
#define ZOLVANE_DISC_GCM_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace gcm_layout {

// The disc header at the image start (the disc's boot.bin).
struct TDiscHeader {
  char game_id[6];           // 0x000: system, game code (2), region, maker code (2)
  std::uint8_t disc_number;  // 0x006: 0 for the first disc
  std::uint8_t version;      // 0x007
  std::uint8_t unused_008[0x14];
  std::uint8_t magic[4];          // 0x01C: kGameCubeMagic on a GameCube disc
  char title[0x3E0];              // 0x020: game name, NUL-terminated
  std::uint8_t unused_400[0x20];  // 0x400: debug monitor and its load address
  std::uint8_t dol_offset[4];     // 0x420: main DOL, from the image start
  std::uint8_t fst_offset[4];     // 0x424: file system table, from the image start
  std::uint8_t fst_size[4];       // 0x428
  std::uint8_t fst_max_size[4];   // 0x42C
  std::uint8_t unused_430[0x10];
};
static_assert(sizeof(TDiscHeader) == 0x440);
constexpr std::size_t kTitleFieldSize = 65;  // bytes of the title field that are read
constexpr std::size_t kGameIdSize = sizeof(TDiscHeader::game_id);
constexpr std::uint32_t kGameCubeMagic = 0xC2339F3D;
constexpr std::size_t kRegionIndex = 3;  // in game_id: 'J' for Japan

// The apploader's header, behind the disc header and its second part.
constexpr std::uint32_t kApploaderOffset = 0x2440;
struct TApploaderHeader {
  char date[16];                 // 0x00: build date, "YYYY/MM/DD"
  std::uint8_t entry_point[4];   // 0x10
  std::uint8_t size[4];          // 0x14: size of the code behind this header
  std::uint8_t trailer_size[4];  // 0x18
};
static_assert(sizeof(TApploaderHeader) == 0x1C);
constexpr std::uint32_t kApploaderBodyOffset = 0x2460;  // where the apploader's code starts

// The header of the main DOL, up to the section sizes (the header's last
// 0x28 bytes, BSS and entry point, are not read).
constexpr std::size_t kDolTextSectionCount = 7;
constexpr std::size_t kDolDataSectionCount = 11;
constexpr std::size_t kDolSectionCount = kDolTextSectionCount + kDolDataSectionCount;
struct TDolHeader {
  std::uint8_t offsets[kDolSectionCount][4];    // 0x00: text, then data, from the DOL start
  std::uint8_t addresses[kDolSectionCount][4];  // 0x48: load addresses
  std::uint8_t sizes[kDolSectionCount][4];      // 0x90
};
static_assert(sizeof(TDolHeader) == 0xD8);
constexpr std::uint32_t kDolHeaderBytes = 0x100;  // the header's size on disc, counted in

// One entry of the file system table: the root first, then each directory
// followed by what it holds; the names' string table follows the entries.
struct TFstEntry {
  std::uint8_t type;            // 0x0: kFstFile or kFstDirectory
  std::uint8_t name_offset[3];  // 0x1: into the string table
  std::uint8_t data_offset[4];  // 0x4: file: its data, from the image start
  std::uint8_t length[4];       // 0x8: file: its length; root: number of entries
};
static_assert(sizeof(TFstEntry) == 12);
constexpr std::uint8_t kFstFile = 0;
constexpr std::uint8_t kFstDirectory = 1;

// The size of every mastered GameCube disc.
constexpr std::uint64_t kGameCubeDiscSize = 1'459'978'240;

// Streamed audio files start on a 32 KiB boundary of the disc.
constexpr std::uint32_t kStreamAlignment = 0x8000;

}  // namespace gcm_layout

#endif  // ZOLVANE_DISC_GCM_LAYOUT_H_
