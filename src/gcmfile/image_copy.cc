// Copying one image out of the container.
#include <algorithm>
#include <vector>

#include "gcmfile/gcm_file.h"
#include "rtl/errors.h"

namespace {

// Appends some of the `count` bytes of the container from `position` to
// `output`, at least one: by the system where the output can (a clone, a
// large span), else one buffer through the process. Returns how many.
std::uint64_t CopySome(TByteSource& container, std::uint64_t position, std::uint64_t count,
                       TImageOutput& output, std::vector<std::uint8_t>& buffer) {
  if (rtl::TFile* file = container.File()) {
    if (const std::uint64_t copied = output.CopyFrom(*file, position, count)) return copied;
  }
  const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
  // Fewer bytes than the container's size promised: it shrank under us.
  if (container.ReadAt(position, buffer.data(), chunk) < chunk) {
    rtl::RaiseInOutError(rtl::kErrorReadPastEnd);
  }
  output.Write(buffer.data(), chunk);
  return chunk;
}

}  // namespace

// The progress counts whole blocks as the container holds them, the last one
// too where it runs past the image's end, and is told of each block once the
// output holds it; the output gets exactly the image.
void TGcmFile::CopyImage(const TGcmInfo& info, TImageOutput& output,
                         const TCopyProgress& progress) {
  const std::uint64_t size = info.ExtractedSize;
  // The size the plan was made with: the copy holds to the plan.
  const std::uint64_t held = info.Offset < container_size_ ? container_size_ - info.Offset : 0;
  const std::uint64_t wanted = std::min(size, held);
  std::vector<std::uint8_t> buffer(kCopyBlockSize);
  std::uint64_t counted = 0;  // what the progress has shown
  std::uint64_t stored = 0;   // what the output holds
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
    stored += CopySome(*FFile, info.Offset + stored, wanted - stored, output, buffer);
  }
  output.SetSize(size);
}
