// Reads a container through a few cached blocks, so that the many small
// reads of the analyses (12-byte entries, names scanned byte by byte) cost
// no system call each. A block that cannot be read is read again sector by
// sector where it is needed, so that one bad sector spoils only the reads
// that touch it.
#ifndef ZOLVANE_IO_BLOCK_READER_H_
#define ZOLVANE_IO_BLOCK_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "io/byte_range.h"
#include "io/byte_source.h"

class TBlockReader {
 public:
  explicit TBlockReader(TByteSource& source) : source_(source) {}

  // Every read raises rtl::EInOutError when a sector it needs cannot be
  // read.

  // Reads exactly `count` bytes at `position`; raises EEndOfData when the
  // data ends first.
  void ReadExact(std::uint64_t position, void* buffer, std::size_t count);

  // Position of the first NUL byte at or after `position`; raises
  // EEndOfData when the data ends first. Every byte is scanned at most once
  // over the reader's life, however many names share it.
  std::uint64_t FindNul(std::uint64_t position);

  // Up to `count` bytes at `position`; fewer at the end.
  std::size_t Peek(std::uint64_t position, void* buffer, std::size_t count);

 private:
  // A miss reads one small page: the few words of an image's header may lie
  // anywhere, and a hostile container can scatter them so that each one
  // misses. A miss right where a cached block ends continues a scan (file
  // system tables, names), which then goes on in large blocks.
  static constexpr std::size_t kPageSize = 4 * 1024;
  static constexpr std::size_t kScanBlockSize = 64 * 1024;
  static constexpr std::size_t kBlockCount = 16;
  static constexpr std::uint64_t kNoNulBeforeEnd = UINT64_MAX;
  static constexpr std::uint64_t kShortestRemembered = 256;

  struct Block {
    std::uint64_t start = UINT64_MAX;
    std::size_t size = 0;  // bytes read; fewer than asked at the end of the data
    std::uint64_t last_use = 0;
    std::vector<std::uint8_t> bytes;

    bool Holds(std::uint64_t position) const {
      return position >= start && position - start < size;
    }
    bool EndsAt(std::uint64_t position) const { return size != 0 && start + size == position; }
  };

  // The cached block that holds `position`, read in when missing; at the
  // end of the data, a block that does not hold it.
  const Block& BlockAt(std::uint64_t position);
  // Reads `size` bytes at `start` into `block`.
  void Fill(Block& block, std::uint64_t start, std::size_t size);
  std::uint64_t ScanForNul(std::uint64_t position, std::uint64_t stop);

  TByteSource& source_;
  std::array<Block, kBlockCount> blocks_;
  std::uint64_t use_counter_ = 0;
  // Long runs already scanned: from a start to the NUL that ends it (or
  // kNoNulBeforeEnd). Runs never overlap and none is shorter than
  // kShortestRemembered: there is at most one per 256 bytes of the container.
  std::map<std::uint64_t, std::uint64_t> nul_after_;
  // The last block whose read failed: misses inside it read one sector, so
  // that a bad sector costs one failed read, not one per miss around it.
  TByteRange failed_block_;
};

#endif  // ZOLVANE_IO_BLOCK_READER_H_
