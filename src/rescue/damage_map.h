// Which bytes of a container cannot be trusted, from the mapfile that GNU
// ddrescue wrote while rescuing the disc into it: every byte that the map
// does not mark finished ("+"), and every byte beyond the map's range.
#ifndef ZOLVANE_RESCUE_DAMAGE_MAP_H_
#define ZOLVANE_RESCUE_DAMAGE_MAP_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_range.h"
#include "io/byte_source.h"

// The read errors of bytes that the map does not mark finished: never read.
// Outside the run time's codes. Inside a bad area: some byte lies in an area
// that ddrescue found unreadable ("-"); not yet rescued: the rest.
constexpr int kErrorInsideBadArea = 0x10000;
constexpr int kErrorNotYetRescued = 0x10001;

// How much of some damage ddrescue gave up on, and how much it has not
// finished yet (not tried, not trimmed, not scraped, or beyond the map).
struct TSectorCounts {
  std::uint64_t unreadable = 0;
  std::uint64_t unfinished = 0;

  std::uint64_t Total() const { return unreadable + unfinished; }
};

class TMapfileParser;

class TDamageMap {
 public:
  // No damage at all: the map of a run without a mapfile.
  TDamageMap() = default;
  // One such map, for readers given none.
  static const TDamageMap& None();

  // The map that a mapfile's text describes; none when the text is no
  // mapfile. Blocks may come in any order; where they overlap, a byte is
  // readable only when every block that holds it is finished.
  static std::optional<TDamageMap> Parse(std::string_view text);
  // The same for the mapfile at `path` (or in `source`), read in small
  // pieces and only up to where it stops being a mapfile. Raises
  // rtl::EInOutError when the file cannot be read.
  static std::optional<TDamageMap> Load(const std::string& path);
  static std::optional<TDamageMap> Load(TByteSource& source);

  // The end of the container the map describes: it lacks the bytes from
  // there on, which is no damage, so that its last sector is judged by the
  // bytes it holds. What the map says of those bytes still holds for reads.
  void SetDataEnd(std::uint64_t end);

  // True when any of the `size` bytes at `position` is unreadable.
  bool IsUnreadable(std::uint64_t position, std::uint64_t size) const;

  // 0 when the `size` bytes at `position` are all finished, else the read
  // error they give: kErrorInsideBadArea when any lies in a "-" area,
  // kErrorNotYetRescued otherwise.
  int ReadErrorOf(std::uint64_t position, std::uint64_t size) const;

  // The unreadable sectors that the `size` bytes at `position` touch, as
  // sorted, joined ranges cut to those bytes. A sector is unreadable when any
  // of its bytes is, also one outside the range asked about.
  std::vector<TByteRange> UnreadableSectors(std::uint64_t position, std::uint64_t size) const;

  // The sectors of the sorted, disjoint `sectors` (as UnreadableSectors or a
  // salvaging read give them), told apart: a sector that the map has but
  // does not mark "-" anywhere is unfinished; every other one (also one that
  // failed a real read) is unreadable.
  TSectorCounts CountSectors(const std::vector<TByteRange>& sectors) const;

  // The first stretch of unfinished bytes that ends after `position` (it
  // may hold it); {UINT64_MAX, UINT64_MAX} when there is none.
  TByteRange NextBadArea(std::uint64_t position) const;

  // The end of the map's last block: what it covers, finished or not.
  std::uint64_t MapEnd() const { return map_end_; }

  // Every unreadable byte, as sorted ranges that neither overlap nor touch;
  // the last one of a mapfile's map runs to UINT64_MAX.
  const std::vector<TByteRange>& BadRanges() const { return bad_; }

 private:
  friend class TMapfileParser;

  std::vector<TByteRange> bad_;
  // The bytes of "-" blocks, sorted and joined; all of them are in bad_.
  std::vector<TByteRange> failed_;
  std::uint64_t map_end_ = 0;
  std::uint64_t data_end_ = UINT64_MAX;
};

#endif  // ZOLVANE_RESCUE_DAMAGE_MAP_H_
