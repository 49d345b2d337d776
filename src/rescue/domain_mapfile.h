// The areas of a container that a rescue should finish first, and the GNU
// ddrescue domain mapfile that marks them, so that `ddrescue -m` spends its
// time where the games are.
#ifndef ZOLVANE_RESCUE_DOMAIN_MAPFILE_H_
#define ZOLVANE_RESCUE_DOMAIN_MAPFILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_range.h"
#include "io/output_file.h"
#include "io/range_set.h"

// How every domain mapfile written here starts, the version after it: what
// tells one from a rescue's own mapfile, which must never be replaced.
inline constexpr std::string_view kDomainMapfileMark = "# Domain mapfile written by zolvane ";

class TDomainAreas {
 public:
  // Adds the bytes of `range`, rounded out to whole sectors; in any order.
  void Add(TByteRange range);

  // Every area added, sorted and joined.
  const std::vector<TByteRange>& Areas() { return areas_.Ranges(); }

  // Writes the domain mapfile into `file`: areas "+", the rest "?", from 0
  // to `end` or the last area's end. Raises rtl::EInOutError when it cannot.
  void Write(TOutputFile& file, std::uint64_t end, std::string_view version);

 private:
  TRangeSet areas_;
};

#endif  // ZOLVANE_RESCUE_DOMAIN_MAPFILE_H_
