// A dump database in Logiqx's XML form (Redump's DATs): games, each with the
// size and hashes of its roms, to tell which game an image is. Read as a
// stream from a plain, gzip-compressed or zipped file; held compactly.
#ifndef ZOLVANE_VERIFY_DAT_FILE_H_
#define ZOLVANE_VERIFY_DAT_FILE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_source.h"
#include "verify/dat_archives.h"
#include "verify/dat_verdict.h"

enum class TDatStatus {
  kLoaded,
  kNotDat,        // not a Logiqx DAT, nor an archive
  kNoDatInside,   // a zip archive without a .dat or .xml member
  kMemberNotDat,  // a zip archive member named as a DAT that is none
};

class TDatFile {
 public:
  // Reads the file at `path`; raises rtl::EInOutError when it cannot be read.
  // Anything but kLoaded leaves the DAT empty.
  TDatStatus Load(const std::string& path);
  // The same for bytes from any source.
  TDatStatus Read(TByteSource& source);
  // The same for a file's content held in memory.
  TDatStatus Parse(std::string_view content);

  // The zip member that kMemberNotDat names.
  const std::string& FailedMember() const { return failed_member_; }

  // An image of this size and these hashes (hex digits, in any case)
  // matches the first rom, in file order, with all four values equal; else
  // it partly matches the first rom of its size with the most hashes equal
  // (at least one). A hash that a rom lacks, or gives malformed, differs.
  TDatVerdict Check(std::uint64_t size, std::string_view crc32, std::string_view md5,
                    std::string_view sha1) const;

  // True when a rom of this size gives this CRC32: what an image that is
  // costly to hash whole must show before its other hashes are worth taking.
  bool ListsCrc32(std::uint64_t size, std::uint32_t crc32) const;

  // Roms with a size, in file order.
  std::size_t RomCount() const { return rom_count_; }

  // A rom, held in 64 bytes: its numbers in binary, its game's name in the
  // blocks of names.
  struct TRom {
    std::uint64_t size;
    std::uint32_t crc32;
    std::uint32_t name_block;  // into name_blocks_
    std::uint32_t name_offset;
    std::uint32_t name_length;
    std::array<std::uint8_t, 16> md5;
    std::array<std::uint8_t, 20> sha1;
    std::uint8_t hashes;  // which of the three it gives, kCrc32 | kMd5 | kSha1
  };
  // Roms and names are held in blocks of this size, never moved once stored,
  // so that growing costs no copy beside the old storage.
  static constexpr std::size_t kBlockBytes = 64 * 1024;

  // Bytes held for the roms and their games' names.
  std::size_t MemoryUsed() const;

 private:
  void Clear();
  // Adds `document`'s roms; false when it is no Logiqx DAT.
  bool ReadDocument(const TByteStream& document);
  // Stores `name` once for the game numbered `game` and gives where it is.
  void StoreName(std::uint64_t game, std::string_view name);
  void AddRom(const TRom& rom);
  const TRom& RomAt(std::size_t index) const;
  std::string_view NameOf(const TRom& rom) const;

  std::vector<std::unique_ptr<TRom[]>> rom_blocks_;
  std::size_t rom_count_ = 0;
  std::vector<std::string> name_blocks_;            // each game's name once
  std::uint64_t named_game_ = UINT64_MAX;           // the game whose name was stored last
  std::uint32_t name_block_ = 0, name_offset_ = 0;  // where that name is
  std::string failed_member_;
};

#endif  // ZOLVANE_VERIFY_DAT_FILE_H_
