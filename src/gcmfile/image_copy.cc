#include "gcmfile/image_copy.h"

#include <algorithm>
#include <vector>

#include "rtl/errors.h"

namespace {

// Appends some of the `count` bytes of the container from `position` to
// `writer`, at least one: by the system where the writer can (a clone, a
// large span), else one buffer through the process. Returns how many.
std::uint64_t CopySome(TByteSource& container, std::uint64_t position, std::uint64_t count,
                       TImageWriter& writer, std::vector<std::uint8_t>& buffer) {
  if (rtl::TFile* file = container.File()) {
    if (const std::uint64_t copied = writer.CopyFrom(*file, position, count)) return copied;
  }
  const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
  // Fewer bytes than the container's size promised: it shrank under us.
  if (container.ReadAt(position, buffer.data(), chunk) < chunk) {
    rtl::RaiseInOutError(rtl::kErrorReadPastEnd);
  }
  writer.Write(buffer.data(), chunk);
  return chunk;
}

}  // namespace

// The progress counts whole blocks as the container holds them, the last one
// too where it runs past the image's end, and is told of each block once the
// writer holds it; the writer gets exactly the image.
void CopyImage(TByteSource& container, std::uint64_t container_size, const TGcmInfo& info,
               TImageWriter& writer, const TCopyProgress& progress) {
  const std::uint64_t size = info.ExtractedSize;
  const std::uint64_t held = info.Offset < container_size ? container_size - info.Offset : 0;
  const std::uint64_t wanted = std::min(size, held);
  std::vector<std::uint8_t> buffer(kCopyBlockSize);
  std::uint64_t counted = 0;  // what the progress has shown
  std::uint64_t stored = 0;   // what the writer holds
  // True once the last block was shown.
  const auto show_stored_blocks = [&] {
    for (;;) {
      const std::uint64_t block = std::min<std::uint64_t>(kCopyBlockSize, held - counted);
      if (std::min(counted + block, size) > stored) return false;
      counted += block;
      progress(counted, size);
      if (block == 0 || counted >= size) return true;
    }
  };
  while (!show_stored_blocks()) {
    stored += CopySome(container, info.Offset + stored, wanted - stored, writer, buffer);
  }
  writer.Finish(size);
}
