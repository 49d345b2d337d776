// One image of a container: what its headers and file system table say, and
// how it is extracted. The one record of an image, kept compact (the title
// and game ID inline), since a container may name hundreds of thousands.
#ifndef ZOLVANE_GCMFILE_GCM_INFO_H_
#define ZOLVANE_GCMFILE_GCM_INFO_H_

#include <cstdint>
#include <string>

#include "disc/gcm_layout.h"

// What an image's headers and file system table say. Sizes and offsets are
// the disc's 32-bit numbers and wrap modulo 2^32. Every field is at most
// 4-byte aligned, so that a kept analysis takes 116 bytes.
struct TImageAnalysis {
  std::int32_t Number = 0;          // position in the image table, from 1
  std::uint32_t DolSize = 0;        // main DOL: header and all its sections
  std::int32_t FilesCount = 0;      // file entries of the file system table
  std::int32_t FoldersCount = 0;    // directory entries, the root included
  std::uint32_t FilesSize = 0;      // sum of the lengths of the files walked
  std::uint32_t ApploaderSize = 0;  // apploader and its trailer
  std::uint32_t FstSize = 0;        // file system table
  std::uint32_t HeaderSize = 0;     // everything up to the end of the file system table
  std::uint32_t TotalSize = 0;      // the whole image as its files are laid out

 private:
  std::uint32_t need_low_ = 0;  // with need_high_, below: Need()

 public:
  // From the disc header.
  char TitleField[gcm_layout::kTitleFieldSize] = {};  // NUL-padded; no NUL when all 65 are used
  char GameIdField[gcm_layout::kGameIdSize] = {};     // system, game code, region, maker code
  std::uint8_t DiscNumber = 0;                        // 0 for the first disc of a game
  std::uint8_t Version = 0;
  bool HasGameCubeMagic = false;
  // Its file system table's walk was not cut short by the container's end.
  bool FstWalkedToEnd = false;

  // The end of everything the header and the file system table reference,
  // from the image start: a sum of 32-bit numbers, below 2^40.
  std::uint64_t Need() const { return std::uint64_t{need_high_} << 32 | need_low_; }
  void SetNeed(std::uint64_t need) {
    need_low_ = static_cast<std::uint32_t>(need);
    need_high_ = static_cast<std::uint8_t>(need >> 32);
  }

  // The title's bytes up to the first NUL, all 65 when there is none.
  std::string Title() const;
  std::string GameId() const { return std::string(GameIdField, sizeof(GameIdField)); }

 private:
  std::uint8_t need_high_ = 0;
};

// The record of an image: its analysis and its extraction plan.
struct TGcmInfo : TImageAnalysis {
  std::uint32_t Offset = 0;  // start of the image in the container
  // The first table entry naming the image at Offset (Number when this is
  // it), and whether a later entry names it too.
  std::int32_t FirstNumber = 0;
  bool NamedAgain = false;
  // The I/O error code of the read that failed where the image's headers or
  // file system table could not be read (the container's end, a bad
  // sector); 0 for an image that was analysed.
  int ReadErrorCode = 0;

  // The extraction plan. An image is extracted up to the end of everything
  // it references, where the container holds it, and never shorter than
  // TotalSize.
  std::uint64_t ExtractedSize = 0;
  // The bytes the container holds for it: up to the next higher start or the
  // container's end.
  std::uint64_t Room = 0;
  // Bytes the image references beyond what the container holds for it; 0
  // when the image is complete.
  std::uint64_t MissingBytes = 0;
  // The number of the image whose start cuts this one short; 0 when the
  // container's end does.
  std::int32_t CutByNumber = 0;
};

#endif  // ZOLVANE_GCMFILE_GCM_INFO_H_
