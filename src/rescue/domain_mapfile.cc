/*
 * Areas are kept rounded out to whole sectors in a range set. They are written as a ddrescue
 * domain mapfile: the mark line with the version, a status line, then blocks covering 0 to the end
 * without gaps. Areas are marked '+' and gaps '?', and the text is flushed in pieces of about 64
 * KiB.
 */
#include "rescue/domain_mapfile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

// One block line gives the start and size in uppercase hex, padded to eight digits: Block(0x800,
// 0x1000, '+') gives "0x00000800  0x00000800  +".
std::string Block(std::uint64_t start, std::uint64_t end, char status) {
  char line[64];
  std::snprintf(line, sizeof(line), "0x%08" PRIX64 "  0x%08" PRIX64 "  %c\n", start, end - start,
                status);
  return line;
}

}  // namespace

void TDomainAreas::Add(TByteRange range) {
  if (range.start < range.end) areas_.Add({SectorFloor(range.start), SectorCeil(range.end)});
}

void TDomainAreas::Write(TOutputFile& file, std::uint64_t end, std::string_view version) {
  const std::vector<TByteRange>& areas = Areas();
  if (!areas.empty()) end = std::max(end, areas.back().end);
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
}
