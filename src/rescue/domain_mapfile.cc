#include "rescue/domain_mapfile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "rtl/files.h"

namespace {

// Areas gathered before the first join; later ones join when their number
// has doubled, so that many small files cost a few passes in all.
constexpr std::size_t kFirstJoin = 4096;
constexpr std::size_t kWriteChunk = 64 * 1024;

std::string Block(std::uint64_t start, std::uint64_t end, char status) {
  char line[64];
  std::snprintf(line, sizeof(line), "0x%08" PRIX64 "  0x%08" PRIX64 "  %c\n", start, end - start,
                status);
  return line;
}

}  // namespace

void TDomainAreas::Add(TByteRange range) {
  if (range.start >= range.end) return;
  range.start -= range.start % kSectorSize;
  if (const std::uint64_t rest = range.end % kSectorSize; rest != 0) {
    range.end = range.end > UINT64_MAX - kSectorSize ? UINT64_MAX : range.end - rest + kSectorSize;
  }
  areas_.push_back(range);
  if (areas_.size() >= std::max(kFirstJoin, 2 * joined_)) Join();
}

const std::vector<TByteRange>& TDomainAreas::Areas() {
  Join();
  return areas_;
}

void TDomainAreas::Join() {
  std::sort(areas_.begin(), areas_.end(),
            [](const TByteRange& a, const TByteRange& b) { return a.start < b.start; });
  std::vector<TByteRange> joined;
  for (const TByteRange& area : areas_) AppendRange(joined, area);
  areas_ = std::move(joined);
  joined_ = areas_.size();
}

void TDomainAreas::Write(const std::string& path, std::uint64_t end, std::string_view version) {
  const std::vector<TByteRange>& areas = Areas();
  if (!areas.empty()) end = std::max(end, areas.back().end);
  rtl::TTemporaryFile temporary(path);
  rtl::TFile& file = temporary.File();
  // ddrescue refuses a domain mapfile without its status line, and one
  // whose blocks leave gaps.
  std::string text = std::string(kDomainMapfileMark) + std::string(version) +
                     "\n0x00000000     +               1\n";
  std::uint64_t done = 0;
  const auto add = [&](std::uint64_t stop, char status) {
    if (stop <= done) return;
    text += Block(done, stop, status);
    done = stop;
    if (text.size() >= kWriteChunk) {
      file.Write(text.data(), text.size());
      text.clear();
    }
  };
  for (const TByteRange& area : areas) {
    add(area.start, '?');
    add(area.end, '+');
  }
  add(end, '?');
  file.Write(text.data(), text.size());
  file.Close();
  temporary.RenameTo(path);
}
