// Walks over file system tables, cached: many images can point at one table.
#ifndef ZOLVANE_GCMFILE_FST_WALK_H_
#define ZOLVANE_GCMFILE_FST_WALK_H_

#include <array>
#include <cstdint>
#include <map>

#include "gcmfile/block_reader.h"

// A walk over one file system table, whatever image's header names it.
struct TFstWalk {
  std::int32_t files_count = 0;
  std::int32_t folders_count = 0;
  std::uint32_t files_size = 0;
  // The end of the furthest file data that the entries point at, from the
  // image start (a file's data offset is the disc's own).
  std::uint64_t data_end = 0;
  // Before the first streamed-audio file: the total reached from a start
  // total of 0, 1, 2 and 3.
  std::array<std::uint32_t, 4> from_residue{};
  bool streamed = false;  // a streamed-audio file was placed
  // From the 32 KiB boundary where the first streamed file starts, counted as 0.
  std::uint32_t from_first_streamed = 0;

  // The image's size when the walk starts from the total `start` (the end of
  // the table, relative to the image start), all in 32-bit arithmetic.
  std::uint32_t TotalFrom(std::uint32_t start) const;
};

class TFstWalker {
 public:
  explicit TFstWalker(TBlockReader& reader) : reader_(reader) {}

  // The walk over the `size` bytes of entries at `fst_position`, whose names
  // start at `names_at`; a table walked before is not walked again.
  const TFstWalk& Walk(std::uint32_t fst_position, std::uint32_t size, std::uint32_t names_at);

 private:
  // A table's walk depends on its position, its size and where its names
  // start; the last follows from the table's root entry, so the first two
  // make the key: 8 bytes, 88 with a cached walk.
  struct TWalkKey {
    TWalkKey(std::uint32_t position, std::uint32_t size)
        : position_and_size(std::uint64_t{position} << 32 | size) {}
    bool operator<(const TWalkKey& other) const {
      return position_and_size < other.position_and_size;
    }
    std::uint64_t position_and_size;
  };

  TFstWalk WalkTable(std::uint32_t fst_position, std::uint32_t size, std::uint32_t names_at);

  TBlockReader& reader_;
  std::map<TWalkKey, TFstWalk> walks_;
};

// Rounds up to a multiple of 4, wrapping to 0 at the top of the 32-bit range.
inline std::uint32_t Align4(std::uint32_t value) {
  return value % 4 == 0 ? value : (value / 4 + 1) * 4;
}

#endif  // ZOLVANE_GCMFILE_FST_WALK_H_
