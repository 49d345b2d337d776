/*
 * Serves ReadAt from bytes held in memory: at or past the end it gives 0, near the end only what
 * is left.
 */
#include "gcmfile/byte_source.h"

#include <algorithm>
#include <cstring>

std::size_t TMemorySource::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  if (position >= bytes_.size()) return 0;
  std::size_t n =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - position));
  std::memcpy(buffer, bytes_.data() + position, n);
  return n;
}
