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

// The read error of an image whose headers lie in a bad area of the map: not
// read at all. Outside the run time's codes.
constexpr int kErrorInsideBadArea = 0x10000;

class TDamageMap {
 public:
  // No damage at all: the map of a run without a mapfile.
  TDamageMap() = default;

  // The map that a mapfile's text describes; none when the text is no
  // mapfile. Blocks may come in any order; where they overlap, a byte is
  // readable only when every block that holds it is finished.
  static std::optional<TDamageMap> Parse(std::string_view text);
  // The same for the mapfile at `path`, read in small pieces and only up to
  // where it stops being a mapfile. Raises rtl::EInOutError when the file
  // cannot be read.
  static std::optional<TDamageMap> Load(const std::string& path);

  // True when any of the `size` bytes at `position` is unreadable.
  bool IsUnreadable(std::uint64_t position, std::uint64_t size) const;

  // The unreadable sectors that the `size` bytes at `position` touch, as
  // sorted, joined ranges cut to those bytes. A sector is unreadable when any
  // of its bytes is, also one outside the range asked about.
  std::vector<TByteRange> UnreadableSectors(std::uint64_t position, std::uint64_t size) const;

  // Every unreadable byte, as sorted ranges that neither overlap nor touch;
  // the last one of a mapfile's map runs to UINT64_MAX.
  const std::vector<TByteRange>& BadRanges() const { return bad_; }

 private:
  explicit TDamageMap(std::vector<TByteRange> bad) : bad_(std::move(bad)) {}

  // The first bad range that ends after `position`.
  std::vector<TByteRange>::const_iterator FirstBadAfter(std::uint64_t position) const;

  std::vector<TByteRange> bad_;
};

#endif  // ZOLVANE_RESCUE_DAMAGE_MAP_H_
