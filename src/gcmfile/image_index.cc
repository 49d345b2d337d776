#include "gcmfile/image_index.h"

#include <algorithm>

namespace {

// In a waiting entry, the top bit of its number: its start is named again.
constexpr std::uint32_t kNamedAgain = 0x80000000u;

}  // namespace

void TImageIndex::Add(std::uint32_t start, std::int32_t number) {
  // A start seen lately is kept already, with an earlier entry's number: a
  // table that names a few images over and over costs no sorting. Its first
  // repeat goes in once, so that the merge marks it as named again.
  const std::size_t hash = (start * 0x9E3779B1u) >> (32 - kRecentBits);
  std::uint32_t& seen = recent_[hash];
  if (seen == start) {
    if (recent_again_[hash]) return;
    recent_again_[hash] = true;
  } else {
    seen = start;
    recent_again_[hash] = false;
  }
  const std::size_t batch = std::max(smallest_batch_, starts_.size() / 8);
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
  const auto start_of = [](std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); };
  // The first entry naming a start wins: the earliest in the batch, marked
  // when the batch names its start again.
  auto unique_end = added_.begin();
  for (auto run = added_.begin(); run != added_.end();) {
    const auto run_end = std::find_if(
        run, added_.end(), [&](std::uint64_t key) { return start_of(key) != start_of(*run); });
    *unique_end++ = *run | (run_end - run > 1 ? kNamedAgain : 0);
    run = run_end;
  }
  added_.erase(unique_end, added_.end());
  // Only the kept starts from the batch's lowest on can be named again or
  // move: a table in ascending order appends.
  const std::size_t from = static_cast<std::size_t>(
      std::lower_bound(starts_.begin(), starts_.end(), start_of(added_.front()),
                       [](const TStart& kept, std::uint32_t start) { return kept.start < start; }) -
      starts_.begin());
  auto kept = starts_.begin() + static_cast<std::ptrdiff_t>(from);
  auto fresh_end = added_.begin();
  // A start the index holds already keeps its entry, now named again.
  for (const std::uint64_t key : added_) {
    while (kept != starts_.end() && kept->start < start_of(key)) ++kept;
    if (kept == starts_.end() || kept->start != start_of(key)) {
      *fresh_end++ = key;
    } else {
      kept->named_again = 1;
    }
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
      *--to = TStart{start_of(key), static_cast<std::uint32_t>(key) & ~kNamedAgain,
                     (key & kNamedAgain) != 0 ? 1u : 0u};
    }
  }
  added_.clear();
}

std::optional<TNextImage> TImageIndex::NextAfter(std::uint32_t start) const {
  const auto higher =
      std::upper_bound(starts_.begin(), starts_.end(), start,
                       [](std::uint32_t above, const TStart& kept) { return above < kept.start; });
  if (higher == starts_.end()) return std::nullopt;
  return TNextImage{higher->start, static_cast<std::int32_t>(higher->number)};
}

TImageIndex::TEntries TImageIndex::EntriesOf(std::uint32_t start) const {
  const auto found =
      std::lower_bound(starts_.begin(), starts_.end(), start,
                       [](const TStart& kept, std::uint32_t below) { return kept.start < below; });
  if (found == starts_.end() || found->start != start) return {};
  return {static_cast<std::int32_t>(found->number), found->named_again != 0};
}
