// A dump database in Logiqx's XML form (Redump's DATs): games, each with the
// size and hashes of its roms, to tell which game an image is.
#ifndef ZOLVANE_VERIFY_DAT_FILE_H_
#define ZOLVANE_VERIFY_DAT_FILE_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TDatStatus {
  kLoaded,
  kNotDat,      // not XML, or its root is no <datafile>
  kZipArchive,  // a zip archive (Redump ships DATs zipped)
};

class TDatFile {
 public:
  // Reads the file at `path`; raises rtl::EInOutError when it cannot be read.
  // Anything but kLoaded leaves the DAT empty.
  TDatStatus Load(const std::string& path);
  // The same for a DAT held in memory.
  TDatStatus Parse(std::string_view text);

  // The name of the game whose rom, first in file order, has this size and
  // these hashes (hex digits, in any case). A rom that lacks a value, or has
  // one that is no such number, matches nothing.
  std::optional<std::string> Match(std::uint64_t size, std::string_view crc32, std::string_view md5,
                                   std::string_view sha1) const;

  // Roms that can match, in file order.
  std::size_t RomCount() const { return roms_.size(); }

  // A rom, held in 56 bytes: its numbers in binary, its game's name in the
  // shared pool of names.
  struct TRom {
    std::uint64_t size;
    std::uint32_t crc32;
    std::uint32_t name_offset;  // into names_
    std::array<std::uint8_t, 16> md5;
    std::array<std::uint8_t, 20> sha1;
    std::uint32_t name_length;
  };

  // Bytes held for the roms and their games' names.
  std::size_t MemoryUsed() const { return roms_.capacity() * sizeof(TRom) + names_.capacity(); }

 private:
  // Parses `text`, which the parser changes as it goes.
  TDatStatus ParseInPlace(std::string& text);

  std::vector<TRom> roms_;
  std::string names_;  // each game's name once
};

#endif  // ZOLVANE_VERIFY_DAT_FILE_H_
