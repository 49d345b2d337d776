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
};

// Result of the walk over an image's file system table.
struct TFstInfo {
  std::int32_t FilesCount = 0;
  std::int32_t FoldersCount = 0;
  std::uint32_t FilesSize = 0;
  std::uint32_t TotalSize = 0;
};

#endif  // ZOLVANE_GCMFILE_GCM_INFO_H_
