#include "rescue/damage_map.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "rtl/text.h"

namespace {

// ddrescue holds positions and sizes in signed 64-bit numbers.
constexpr std::uint64_t kLargestPosition = INT64_MAX;
// Longer than any number a mapfile may hold, leading zeros and all.
constexpr std::size_t kLongestField = 64;
constexpr std::size_t kReadChunk = 64 * 1024;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A number written as a C++ integer constant (decimal, 0x hexadecimal, or 0
// octal) without sign or suffix, up to `largest`.
std::optional<std::uint64_t> ParseInteger(std::string_view text, std::uint64_t largest) {
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const auto digit = static_cast<unsigned>(rtl::HexDigitValue(c));
    if (digit >= base || value > (largest - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

// The pass number: decimal whatever its leading zeros, and not zero.
bool IsPositiveDecimal(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         text.find_first_not_of('0') != std::string_view::npos;
}

// One status character out of `allowed`.
bool IsStatus(std::string_view text, const char* allowed) {
  return text.size() == 1 && text[0] != '\0' && std::strchr(allowed, text[0]) != nullptr;
}

// Adds `range` to `ranges`, joined with the last one while they come in order.
void AddBlock(std::vector<TByteRange>& ranges, bool& in_order, TByteRange range) {
  if (in_order && (ranges.empty() || range.start >= ranges.back().start)) {
    AppendRange(ranges, range);
  } else {
    in_order = false;
    ranges.push_back(range);
  }
}

// Sorts and joins ranges that came out of order.
void SortBlocks(std::vector<TByteRange>& ranges, bool in_order) {
  if (in_order) return;
  std::sort(ranges.begin(), ranges.end(),
            [](const TByteRange& a, const TByteRange& b) { return a.start < b.start; });
  std::vector<TByteRange> joined;
  for (const TByteRange& range : ranges) AppendRange(joined, range);
  ranges = std::move(joined);
}

// The end of the `size` bytes at `position`, held below 2^64.
std::uint64_t EndOf(std::uint64_t position, std::uint64_t size) {
  return size > UINT64_MAX - position ? UINT64_MAX : position + size;
}

}  // namespace

// Reads a mapfile character by character, so that it may come in pieces of
// any size and no line is ever held whole: '#' at the start of a line or
// after a blank starts a comment; the first line with fields is the status
// line, every later one a block.
class TMapfileParser {
 public:
  // False once the text is known to be no mapfile.
  bool Feed(std::string_view text) {
    for (char c : text) {
      if (!valid_) return false;
      Take(c);
    }
    return valid_;
  }

  // The map of the whole text; none when it is no mapfile.
  std::optional<TDamageMap> Finish() {
    EndLine();
    if (!valid_ || !seen_status_) return std::nullopt;
    SortBlocks(finished_, finished_in_order_);
    SortBlocks(unfinished_, unfinished_in_order_);
    SortBlocks(failed_, failed_in_order_);
    finished_.shrink_to_fit();
    failed_.shrink_to_fit();
    TDamageMap map;
    map.bad_ = BadRanges();
    map.bad_.shrink_to_fit();
    map.failed_ = std::move(failed_);
    map.map_end_ = map_end_;
    return map;
  }

 private:
  void Take(char c) {
    if (c == '\n') {
      EndLine();
    } else if (in_comment_) {
      // skipped to the end of the line
    } else if (IsBlank(c)) {
      EndField();
    } else if (c == '#' && field_.empty()) {
      in_comment_ = true;
    } else if (field_.size() < kLongestField) {
      field_ += c;
    } else {
      valid_ = false;
    }
  }

  void EndField() {
    if (field_.empty()) return;
    if (field_count_ == fields_.size()) {
      valid_ = false;
      return;
    }
    fields_[field_count_++] = std::move(field_);
    field_.clear();
  }

  void EndLine() {
    EndField();
    in_comment_ = false;
    if (valid_ && field_count_ != 0) valid_ = seen_status_ ? TakeBlock() : TakeStatus();
    field_count_ = 0;
  }

  // current_pos current_status [current_pass]; checked, not kept.
  bool TakeStatus() {
    seen_status_ = true;
    return ParseInteger(fields_[0], kLargestPosition) && field_count_ >= 2 &&
           IsStatus(fields_[1], "?*/-FG+") && (field_count_ != 3 || IsPositiveDecimal(fields_[2]));
  }

  // pos size status
  bool TakeBlock() {
    if (field_count_ != 3 || !IsStatus(fields_[2], "?*/-+")) return false;
    const auto position = ParseInteger(fields_[0], kLargestPosition);
    const auto size = ParseInteger(fields_[1], kLargestPosition);
    if (!position || !size || *size > kLargestPosition - *position) return false;
    const TByteRange block{*position, *position + *size};
    map_end_ = std::max(map_end_, block.end);
    if (fields_[2] == "+") {
      AddBlock(finished_, finished_in_order_, block);
    } else {
      AddBlock(unfinished_, unfinished_in_order_, block);
      if (fields_[2] == "-") AddBlock(failed_, failed_in_order_, block);
    }
    return true;
  }

  // Everything but the finished blocks' bytes that no other block holds.
  std::vector<TByteRange> BadRanges() const {
    std::vector<TByteRange> bad;
    std::uint64_t readable_end = 0;  // the end of the last readable stretch
    auto unfinished = unfinished_.begin();
    const auto add_readable = [&](std::uint64_t start, std::uint64_t end) {
      if (start >= end) return;
      AppendRange(bad, {readable_end, start});
      readable_end = end;
    };
    for (const TByteRange& finished : finished_) {
      while (unfinished != unfinished_.end() && unfinished->end <= finished.start) ++unfinished;
      std::uint64_t start = finished.start;
      for (auto cut = unfinished; cut != unfinished_.end() && cut->start < finished.end; ++cut) {
        add_readable(start, std::min(cut->start, finished.end));
        start = std::max(start, cut->end);
      }
      add_readable(start, finished.end);
    }
    AppendRange(bad, {readable_end, UINT64_MAX});
    return bad;
  }

  bool valid_ = true;
  bool in_comment_ = false;
  bool seen_status_ = false;
  std::string field_;
  std::array<std::string, 3> fields_;
  std::size_t field_count_ = 0;
  std::vector<TByteRange> finished_;
  std::vector<TByteRange> unfinished_;
  std::vector<TByteRange> failed_;
  bool finished_in_order_ = true;
  bool unfinished_in_order_ = true;
  bool failed_in_order_ = true;
  std::uint64_t map_end_ = 0;
};

namespace {

const TDamageMap kNoDamage;

}  // namespace

const TDamageMap& TDamageMap::None() {
  return kNoDamage;
}

std::optional<TDamageMap> TDamageMap::Parse(std::string_view text) {
  TMapfileParser parser;
  parser.Feed(text);
  return parser.Finish();
}

std::optional<TDamageMap> TDamageMap::Load(const std::string& path) {
  TFileSource file(path);
  return Load(file);
}

std::optional<TDamageMap> TDamageMap::Load(TByteSource& source) {
  TMapfileParser parser;
  std::string chunk(kReadChunk, '\0');
  std::uint64_t position = 0;
  for (;;) {
    const std::size_t got = source.ReadAt(position, chunk.data(), chunk.size());
    if (got == 0) break;
    if (!parser.Feed(std::string_view(chunk.data(), got))) return std::nullopt;
    position += got;
  }
  return parser.Finish();
}

namespace {

// The first range of the sorted `ranges` that ends after `position`.
std::vector<TByteRange>::const_iterator FirstAfter(const std::vector<TByteRange>& ranges,
                                                   std::uint64_t position) {
  return std::upper_bound(ranges.begin(), ranges.end(), position,
                          [](std::uint64_t at, const TByteRange& range) { return at < range.end; });
}

bool Touches(const std::vector<TByteRange>& ranges, std::uint64_t position, std::uint64_t size) {
  if (size == 0) return false;
  const auto range = FirstAfter(ranges, position);
  return range != ranges.end() && range->start < EndOf(position, size);
}

// The sectors that the sorted `ranges` touch among those that the `size`
// bytes at `position` touch, cut to those bytes. Bytes from `data_end` on
// make no sector before them bad.
std::vector<TByteRange> SectorsTouching(const std::vector<TByteRange>& ranges,
                                        std::uint64_t position, std::uint64_t size,
                                        std::uint64_t data_end) {
  std::vector<TByteRange> sectors;
  const std::uint64_t end = EndOf(position, size);
  const std::uint64_t reach = SectorCeil(end);
  for (auto range = FirstAfter(ranges, SectorFloor(position));
       range != ranges.end() && range->start < reach; ++range) {
    const std::uint64_t first = range->start >= data_end ? range->start : SectorFloor(range->start);
    AppendRange(sectors, {std::max(first, position), std::min(SectorCeil(range->end), end)});
  }
  return sectors;
}

}  // namespace

void TDamageMap::SetDataEnd(std::uint64_t end) {
  data_end_ = end;
}

bool TDamageMap::IsUnreadable(std::uint64_t position, std::uint64_t size) const {
  return Touches(bad_, position, size);
}

int TDamageMap::ReadErrorOf(std::uint64_t position, std::uint64_t size) const {
  if (!Touches(bad_, position, size)) return 0;
  return Touches(failed_, position, size) ? kErrorInsideBadArea : kErrorNotYetRescued;
}

std::vector<TByteRange> TDamageMap::UnreadableSectors(std::uint64_t position,
                                                      std::uint64_t size) const {
  return SectorsTouching(bad_, position, size, data_end_);
}

TSectorCounts TDamageMap::CountSectors(const std::vector<TByteRange>& sectors) const {
  // Unfinished: the sectors of the map's bad areas that touch no "-" byte.
  std::vector<TByteRange> unfinished;
  for (const TByteRange& range : sectors) {
    const std::vector<TByteRange> failed =
        SectorsTouching(failed_, range.start, range.Size(), data_end_);
    auto next_failed = failed.begin();
    for (const TByteRange& bad : SectorsTouching(bad_, range.start, range.Size(), data_end_)) {
      std::uint64_t start = bad.start;
      for (; next_failed != failed.end() && next_failed->start < bad.end; ++next_failed) {
        AppendRange(unfinished, {start, next_failed->start});
        start = std::max(start, next_failed->end);
      }
      AppendRange(unfinished, {start, bad.end});
    }
  }
  TSectorCounts counts;
  counts.unfinished = ::CountSectors(unfinished);
  counts.unreadable = ::CountSectors(sectors) - counts.unfinished;
  return counts;
}

TByteRange TDamageMap::NextBadArea(std::uint64_t position) const {
  const auto bad = FirstAfter(bad_, position);
  if (bad == bad_.end()) return {UINT64_MAX, UINT64_MAX};
  return *bad;
}
