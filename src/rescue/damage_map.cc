#include "rescue/damage_map.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "rtl/files.h"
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

  // The bad ranges of the whole text; none when it is no mapfile.
  std::optional<std::vector<TByteRange>> Finish() {
    EndLine();
    if (!valid_ || !seen_status_) return std::nullopt;
    SortBlocks(finished_, finished_in_order_);
    SortBlocks(unfinished_, unfinished_in_order_);
    return BadRanges();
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

  // current_pos current_status [current_pass]; its values do not matter here.
  bool TakeStatus() {
    seen_status_ = true;
    return ParseInteger(fields_[0], kLargestPosition) && field_count_ >= 2 &&
           IsStatus(fields_[1], "?*/-FG+") && (field_count_ == 2 || IsPositiveDecimal(fields_[2]));
  }

  // pos size status
  bool TakeBlock() {
    if (field_count_ != 3 || !IsStatus(fields_[2], "?*/-+")) return false;
    const auto position = ParseInteger(fields_[0], kLargestPosition);
    const auto size = ParseInteger(fields_[1], kLargestPosition);
    if (!position || !size || *size > kLargestPosition - *position) return false;
    const TByteRange block{*position, *position + *size};
    if (fields_[2] == "+") {
      AddBlock(finished_, finished_in_order_, block);
    } else {
      AddBlock(unfinished_, unfinished_in_order_, block);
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
  bool finished_in_order_ = true;
  bool unfinished_in_order_ = true;
};

std::uint64_t SectorFloor(std::uint64_t position) {
  return position - position % kSectorSize;
}

std::uint64_t SectorCeil(std::uint64_t position) {
  if (position % kSectorSize == 0) return position;
  const std::uint64_t floor = SectorFloor(position);
  return floor > UINT64_MAX - kSectorSize ? UINT64_MAX : floor + kSectorSize;
}

// The end of the `size` bytes at `position`, held below 2^64.
std::uint64_t EndOf(std::uint64_t position, std::uint64_t size) {
  return size > UINT64_MAX - position ? UINT64_MAX : position + size;
}

}  // namespace

std::optional<TDamageMap> TDamageMap::Parse(std::string_view text) {
  TMapfileParser parser;
  parser.Feed(text);
  auto bad = parser.Finish();
  if (!bad) return std::nullopt;
  return TDamageMap(std::move(*bad));
}

std::optional<TDamageMap> TDamageMap::Load(const std::string& path) {
  rtl::TFile file = rtl::TFile::OpenRead(path);
  TMapfileParser parser;
  std::string chunk(kReadChunk, '\0');
  std::uint64_t position = 0;
  for (;;) {
    const std::size_t got = file.ReadAt(position, chunk.data(), chunk.size());
    if (got == 0) break;
    if (!parser.Feed(std::string_view(chunk.data(), got))) return std::nullopt;
    position += got;
  }
  auto bad = parser.Finish();
  if (!bad) return std::nullopt;
  return TDamageMap(std::move(*bad));
}

std::vector<TByteRange>::const_iterator TDamageMap::FirstBadAfter(std::uint64_t position) const {
  return std::upper_bound(bad_.begin(), bad_.end(), position,
                          [](std::uint64_t at, const TByteRange& range) { return at < range.end; });
}

bool TDamageMap::IsUnreadable(std::uint64_t position, std::uint64_t size) const {
  if (size == 0) return false;
  const auto bad = FirstBadAfter(position);
  return bad != bad_.end() && bad->start < EndOf(position, size);
}

std::vector<TByteRange> TDamageMap::UnreadableSectors(std::uint64_t position,
                                                      std::uint64_t size) const {
  std::vector<TByteRange> sectors;
  const std::uint64_t end = EndOf(position, size);
  const std::uint64_t reach = SectorCeil(end);
  for (auto bad = FirstBadAfter(SectorFloor(position)); bad != bad_.end() && bad->start < reach;
       ++bad) {
    AppendRange(sectors,
                {std::max(SectorFloor(bad->start), position), std::min(SectorCeil(bad->end), end)});
  }
  return sectors;
}
