// Ranges of bytes gathered in any order, overlapping or not, and given back
// sorted and joined.
#ifndef ZOLVANE_IO_RANGE_SET_H_
#define ZOLVANE_IO_RANGE_SET_H_

#include <cstddef>
#include <vector>

#include "io/byte_range.h"

class TRangeSet {
 public:
  // Adds the bytes of `range`; an empty range adds nothing.
  void Add(TByteRange range);

  // Every range added, sorted and joined where they touch or overlap.
  const std::vector<TByteRange>& Ranges();

 private:
  void Join();

  std::vector<TByteRange> ranges_;
  std::size_t joined_ = 0;  // how many ranges were left the last time they were joined
};

#endif  // ZOLVANE_IO_RANGE_SET_H_
