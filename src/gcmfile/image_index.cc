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
  added_.push_back({start, number});
}

void TImageIndex::Finish() {
  Merge();
  added_ = {};
}

void TImageIndex::Merge() {
  const auto by_start = [](const TStart& a, const TStart& b) {
    return a.start < b.start || (a.start == b.start && a.number < b.number);
  };
  std::sort(added_.begin(), added_.end(), by_start);
  // The first entry naming a start wins: the earliest in the batch, and any
  // in the index before the batch.
  const auto same_start = [](const TStart& a, const TStart& b) { return a.start == b.start; };
  added_.erase(std::unique(added_.begin(), added_.end(), same_start), added_.end());
  const auto known = [this](const TStart& entry) {
    const auto at = std::lower_bound(
        starts_.begin(), starts_.end(), entry.start,
        [](const TStart& kept, std::uint32_t start) { return kept.start < start; });
    return at != starts_.end() && at->start == entry.start;
  };
  added_.erase(std::remove_if(added_.begin(), added_.end(), known), added_.end());
  // Merged from the back into the grown index, in place.
  std::size_t kept = starts_.size();
  std::size_t fresh = added_.size();
  starts_.resize(kept + fresh);
  for (std::size_t to = kept + fresh; fresh != 0;) {
    if (kept != 0 && starts_[kept - 1].start > added_[fresh - 1].start) {
      starts_[--to] = starts_[--kept];
    } else {
      starts_[--to] = added_[--fresh];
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
