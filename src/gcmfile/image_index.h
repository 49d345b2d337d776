// The distinct image starts of a container's table, each with the first
// table entry naming it and whether a later one names it again: 8 bytes a
// start, however often the table repeats it.
#ifndef ZOLVANE_GCMFILE_IMAGE_INDEX_H_
#define ZOLVANE_GCMFILE_IMAGE_INDEX_H_

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "gcmfile/extraction_plan.h"

class TImageIndex {
 public:
  // Entries wait for a merge until there are at least `smallest_batch` of
  // them and an eighth of the index, so that merging costs a few moves per
  // start in all. Tests make it small, to merge often with few entries.
  explicit TImageIndex(std::size_t smallest_batch = std::size_t{1} << 16)
      : smallest_batch_(smallest_batch) {}

  // Adds the table entry `number` (from 1) naming the image at `start`;
  // entries come in table order.
  void Add(std::uint32_t start, std::int32_t number);
  // Takes in the entries added since; call before asking.
  void Finish();

  std::size_t size() const { return starts_.size(); }
  // The image that starts next above `start`.
  std::optional<TNextImage> NextAfter(std::uint32_t start) const;

  struct TEntries {
    std::int32_t first = 0;  // the first entry naming the start; 0 for none
    bool named_again = false;
  };
  TEntries EntriesOf(std::uint32_t start) const;

 private:
  static constexpr unsigned kRecentBits = 12;

  std::size_t smallest_batch_;

  struct TStart {
    std::uint32_t start;
    std::uint32_t number : 31;
    std::uint32_t named_again : 1;
  };
  // Entries wait here, start and entry number in one word, sorted and merged
  // into starts_ in batches, so that a start named a million times is kept
  // once. The number's top bit marks a start named again.
  std::vector<std::uint64_t> added_;
  // Sorted by start. A deque grows without moving what it holds, so the
  // index never needs room for itself twice.
  std::deque<TStart> starts_;
  // The start last added of each hash, 0 for none (a table's zero entry ends
  // it, so no image starts there).
  std::array<std::uint32_t, std::size_t{1} << kRecentBits> recent_{};
  // Whether the recent start of each hash came again and went to added_ a
  // second time, which is all a merge needs to mark it.
  std::bitset<std::size_t{1} << kRecentBits> recent_again_;

  void Merge();
};

#endif  // ZOLVANE_GCMFILE_IMAGE_INDEX_H_
