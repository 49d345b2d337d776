#include "gcmfile/byte_source.h"

#include <algorithm>
#include <cstring>

std::size_t TByteSource::CopyTo(rtl::TFile& out, std::uint64_t position, std::size_t count,
                                void* scratch, std::size_t scratch_size) {
  std::size_t done = 0;
  while (done < count) {
    std::size_t chunk = std::min(scratch_size, count - done);
    std::size_t n = ReadAt(position + done, scratch, chunk);
    out.Write(scratch, n);
    done += n;
    if (n < chunk) break;
  }
  return done;
}

std::size_t TMemorySource::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  if (position >= bytes_.size()) return 0;
  std::size_t n =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - position));
  std::memcpy(buffer, bytes_.data() + position, n);
  return n;
}

std::size_t TFileSource::CopyTo(rtl::TFile& out, std::uint64_t position, std::size_t count,
                                void* scratch, std::size_t scratch_size) {
  std::size_t done = out.CopyFrom(file_, position, count);
  if (done < count)
    done += TByteSource::CopyTo(out, position + done, count - done, scratch, scratch_size);
  return done;
}
