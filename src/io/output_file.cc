#include "io/output_file.h"

#include <cstring>
#include <limits>

#include "rtl/errors.h"

namespace {

// Where `count` bytes from `position` end; a buffer larger than memory can
// address is a full disk.
std::size_t EndOf(std::uint64_t position, std::uint64_t count) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::size_t>::max();
  if (position > kMost || count > kMost - position) rtl::RaiseInOutError(rtl::kErrorDiskFull);
  return static_cast<std::size_t>(position + count);
}

}  // namespace

void TMemoryOutput::Write(const void* bytes, std::size_t count) {
  WriteAt(appended_, bytes, count);
  appended_ += count;
}

void TMemoryOutput::WriteAt(std::uint64_t position, const void* bytes, std::size_t count) {
  if (count == 0) return;
  const std::size_t end = EndOf(position, count);
  if (end > bytes_.size()) bytes_.resize(end, 0);
  std::memcpy(bytes_.data() + position, bytes, count);
}

void TMemoryOutput::SetSize(std::uint64_t size) {
  bytes_.resize(EndOf(size, 0), 0);
}
