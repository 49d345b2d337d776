// What the reader finds out about one GCM image of a container.
#ifndef ZOLVANE_GCMFILE_GCM_INFO_H_
#define ZOLVANE_GCMFILE_GCM_INFO_H_

#include <cstdint>
#include <string>

// Sizes are 32-bit and wrap modulo 2^32, as on disc.
struct TGcmInfo {
  std::int32_t Number = 0;          // position in the image table, from 1
  std::uint32_t Offset = 0;         // start of the image in the container
  std::string Title;                // game title, bytes as stored
  std::uint32_t DolSize = 0;        // main DOL: header and all its sections
  std::int32_t FilesCount = 0;      // file entries of the file system table
  std::int32_t FoldersCount = 0;    // directory entries, the root included
  std::uint32_t FilesSize = 0;      // sum of the lengths of the files walked
  std::uint32_t ApploaderSize = 0;  // apploader and its trailer
  std::uint32_t FstSize = 0;        // file system table
  std::uint32_t HeaderSize = 0;     // everything up to the end of the file system table
  std::int64_t TotalSize = 0;       // the whole image as its files are laid out, 0 to 2^32 - 1

  // From the disc header.
  std::string GameId;           // 6 bytes as stored: system, game code, region, maker code
  std::uint8_t DiscNumber = 0;  // 0 for the first disc of a game
  std::uint8_t Version = 0;
  bool HasGameCubeMagic = false;

  // The extraction plan. An image is extracted up to the end of everything
  // its header and file system table reference, where the container holds
  // it, and never shorter than TotalSize.
  std::uint64_t ExtractedSize = 0;
  // Bytes the image references beyond what the container holds for it; 0
  // when the image is complete.
  std::uint64_t MissingBytes = 0;
  // The number of the image whose start cuts this one short; 0 when the
  // container's end does.
  std::int32_t CutByNumber = 0;
};

// Result of the walk over an image's file system table.
struct TFstInfo {
  std::int32_t FilesCount = 0;
  std::int32_t FoldersCount = 0;
  std::uint32_t FilesSize = 0;
  std::uint32_t TotalSize = 0;
  std::uint64_t DataEnd = 0;  // end of the last byte of file data, from the image start
};

#endif  // ZOLVANE_GCMFILE_GCM_INFO_H_
