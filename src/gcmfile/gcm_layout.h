// Where the fields the reader uses lie in a multiboot container and in the
// GameCube disc images (GCM) it holds. Numbers are big-endian.
#ifndef ZOLVANE_GCMFILE_GCM_LAYOUT_H_
#define ZOLVANE_GCMFILE_GCM_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace gcm_layout {

// Multiboot container, offsets from the start of the file.
constexpr char kMultiBootMagic[] = "COBRAMB1";  // 0x00: 8 bytes, no terminator
constexpr std::size_t kMultiBootMagicSize = 8;
constexpr std::uint64_t kImageTableOffset = 0x40;  // 0x40: 4-byte image starts up to a zero entry
constexpr std::size_t kImageTableEntrySize = 4;

// GCM disc header, offsets from the image start.
constexpr std::uint32_t kTitleOffset = 0x20;           // game name, NUL-terminated
constexpr std::size_t kTitleFieldSize = 65;            // bytes read for the name
constexpr std::uint32_t kDolOffsetField = 0x420;       // offset of the main DOL
constexpr std::uint32_t kFstOffsetField = 0x424;       // offset of the file system table
constexpr std::uint32_t kFstSizeField = 0x428;         // size of the file system table
constexpr std::uint32_t kApploaderSizeField = 0x2454;  // apploader size, then trailer size

// Main DOL header, offsets from the DOL's start.
constexpr std::size_t kDolHeaderSize = 0xD8;  // bytes read: 0x00 to 0xD7
constexpr std::size_t kDolTextSizes = 0x90;   // 7 text section sizes
constexpr std::size_t kDolTextSectionCount = 7;
constexpr std::size_t kDolDataSizes = 0xAC;  // 11 data section sizes
constexpr std::size_t kDolDataSectionCount = 11;
constexpr std::uint32_t kDolHeaderBytes = 0x100;  // the header's size on disc, counted in

// File system table: 12-byte entries, the first the root, then the names.
constexpr std::size_t kFstEntrySize = 12;
constexpr std::size_t kFstEntryType = 0;        // 1 byte: 0 file, 1 directory
constexpr std::size_t kFstEntryNameOffset = 1;  // 3 bytes into the string table
constexpr std::size_t kFstEntryNameOffsetSize = 3;
constexpr std::size_t kFstEntryLength = 8;  // file: length; root: number of entries
constexpr std::uint8_t kFstFile = 0;
constexpr std::uint8_t kFstDirectory = 1;

// Streamed audio files start on a 32 KiB boundary of the disc.
constexpr std::uint32_t kStreamAlignment = 0x8000;

}  // namespace gcm_layout

#endif  // ZOLVANE_GCMFILE_GCM_LAYOUT_H_
