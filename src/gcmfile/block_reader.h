// Reads a container through a few cached blocks, so that the many small
// reads of the analyses (12-byte entries, names scanned byte by byte) cost
// no system call each.
#ifndef ZOLVANE_GCMFILE_BLOCK_READER_H_
#define ZOLVANE_GCMFILE_BLOCK_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "gcmfile/byte_source.h"

class TBlockReader {
 public:
  explicit TBlockReader(TByteSource& source) : source_(source) {}

  void Seek(std::uint64_t position) { position_ = position; }
  std::uint64_t Position() const { return position_; }

  // Reads exactly `count` bytes at the position and moves past them. Fewer
  // raise rtl::EInOutError 100, leaving the position at the end of the data.
  void ReadExact(void* buffer, std::size_t count);

  // Position of the first NUL byte at or after `position`; raises
  // rtl::EInOutError 100 when the data ends first. Every byte is scanned at
  // most once over the reader's life, however many names share it.
  std::uint64_t FindNul(std::uint64_t position);

  // Bytes at `position` without moving the position; fewer at the end.
  std::size_t Peek(std::uint64_t position, void* buffer, std::size_t count);

 private:
  // Small blocks: a hostile container can scatter the few words each image's
  // analysis reads all over the file, and every one of them may miss the
  // cache; a miss must cost little. Long sequential scans (tables, names)
  // still take one read per 4 KiB.
  static constexpr std::size_t kBlockSize = 4 * 1024;
  static constexpr std::size_t kBlockCount = 16;
  static constexpr std::uint64_t kNoNulBeforeEnd = UINT64_MAX;
  static constexpr std::uint64_t kShortestRemembered = 256;

  struct Block {
    std::uint64_t start = UINT64_MAX;
    std::size_t size = 0;
    std::uint64_t last_use = 0;
    std::vector<std::uint8_t> bytes;
  };

  // The cached block that holds `position`, read in when missing.
  const Block& BlockAt(std::uint64_t position);
  std::uint64_t ScanForNul(std::uint64_t position, std::uint64_t stop);

  TByteSource& source_;
  std::uint64_t position_ = 0;
  std::array<Block, kBlockCount> blocks_;
  std::uint64_t use_counter_ = 0;
  // Long runs already scanned: from a start to the NUL that ends it (or
  // kNoNulBeforeEnd). Runs never overlap and none is shorter than
  // kShortestRemembered: there is at most one per 256 bytes of the container.
  std::map<std::uint64_t, std::uint64_t> nul_after_;
};

#endif  // ZOLVANE_GCMFILE_BLOCK_READER_H_
