#include "gcmfile/image_index.h"

#include <algorithm>

namespace {

// Entries that wait before a merge: at least this many, and an eighth of the
// index, so that merging costs a few moves per start in all.
constexpr std::size_t kSmallestBatch = std::size_t{1} << 16;

}  // namespace

void TImageIndex::Add(std::uint32_t start, std::int32_t number) {
  // A start seen lately is kept already, with an earlier entry's number: a
  // table that names a few images over and over costs no sorting.
  std::uint32_t& seen = recent_[(start * 0x9E3779B1u) >> (32 - kRecentBits)];
  if (seen == start) return;
  seen = start;
  const std::size_t batch = std::max(kSmallestBatch, starts_.size() / 8);
  if (added_.size() >= batch) Merge();
  if (added_.capacity() < batch) added_.reserve(batch);
  // By start, then by entry: one word sorts fastest.
  added_.push_back(std::uint64_t{start} << 32 | static_cast<std::uint32_t>(number));
}

void TImageIndex::Finish() {
  Merge();
  added_ = {};
}

void TImageIndex::Merge() {
  if (added_.empty()) return;
  if (!std::is_sorted(added_.begin(), added_.end())) std::sort(added_.begin(), added_.end());
  // The first entry naming a start wins: the earliest in the batch, and any
  // in the index before the batch.
  const auto start_of = [](std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); };
  added_.erase(
      std::unique(added_.begin(), added_.end(),
                  [&](std::uint64_t a, std::uint64_t b) { return start_of(a) == start_of(b); }),
      added_.end());
  // Only the kept starts from the batch's lowest on can be named again or
  // move: a table in ascending order appends.
  const std::size_t from = static_cast<std::size_t>(
      std::lower_bound(starts_.begin(), starts_.end(), start_of(added_.front()),
                       [](const TStart& kept, std::uint32_t start) { return kept.start < start; }) -
      starts_.begin());
  auto kept = starts_.begin() + static_cast<std::ptrdiff_t>(from);
  auto fresh_end = added_.begin();
  for (const std::uint64_t key : added_) {
    while (kept != starts_.end() && kept->start < start_of(key)) ++kept;
    if (kept == starts_.end() || kept->start != start_of(key)) *fresh_end++ = key;
  }
  added_.erase(fresh_end, added_.end());
  // Merged from the back into the grown index, in place.
  const std::size_t old_size = starts_.size();
  starts_.resize(old_size + added_.size());
  const auto kept_begin = starts_.begin() + static_cast<std::ptrdiff_t>(from);
  auto kept_end = starts_.begin() + static_cast<std::ptrdiff_t>(old_size);
  auto to = starts_.end();
  for (auto fresh = added_.end(); fresh != added_.begin();) {
    if (kept_end != kept_begin && std::prev(kept_end)->start > start_of(*std::prev(fresh))) {
      *--to = *--kept_end;
    } else {
      const std::uint64_t key = *--fresh;
      *--to = TStart{start_of(key), static_cast<std::int32_t>(key & 0xFFFFFFFFu)};
    }
  }
  added_.clear();
}

std::optional<TNextImage> TImageIndex::NextAfter(std::uint32_t start) const {
  const auto higher =
      std::upper_bound(starts_.begin(), starts_.end(), start,
                       [](std::uint32_t above, const TStart& kept) { return above < kept.start; });
  if (higher == starts_.end()) return std::nullopt;
  return TNextImage{higher->start, higher->number};
}
