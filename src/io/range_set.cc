#include "io/range_set.h"

#include <algorithm>

namespace {

// Ranges gathered before the first join; later ones join when their number
// has doubled, so that many small ranges cost a few passes in all.
constexpr std::size_t kFirstJoin = 4096;

}  // namespace

void TRangeSet::Add(TByteRange range) {
  if (range.start >= range.end) return;
  ranges_.push_back(range);
  if (ranges_.size() >= std::max(kFirstJoin, 2 * joined_)) Join();
}

const std::vector<TByteRange>& TRangeSet::Ranges() {
  Join();
  return ranges_;
}

void TRangeSet::Join() {
  std::sort(ranges_.begin(), ranges_.end(),
            [](const TByteRange& a, const TByteRange& b) { return a.start < b.start; });
  std::vector<TByteRange> joined;
  for (const TByteRange& range : ranges_) AppendRange(joined, range);
  ranges_ = std::move(joined);
  joined_ = ranges_.size();
}
