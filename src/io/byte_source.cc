#include "io/byte_source.h"

#include <algorithm>
#include <cstring>

std::size_t TMemorySource::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  if (position >= bytes_.size()) return 0;
  std::size_t n =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - position));
  std::memcpy(buffer, bytes_.data() + position, n);
  return n;
}

std::optional<std::size_t> TryReadAt(TByteSource& source, std::uint64_t position, void* buffer,
                                     std::size_t count) {
  try {
    return source.ReadAt(position, buffer, count);
  } catch (const rtl::EInOutError&) {
    return std::nullopt;
  }
}

void RaiseEndOfData() {
  // The run time locates the error in the code; it goes on as its own kind.
  try {
    rtl::RaiseInOutError(rtl::kErrorReadPastEnd);
  } catch (const rtl::EInOutError& located) {
    throw EEndOfData(located);
  }
}
