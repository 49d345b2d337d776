// Copying one image out of the container.
#include <algorithm>
#include <vector>

#include "gcmfile/gcm_file.h"
#include "rtl/errors.h"

namespace {

// Appends `count` bytes of the container from `position` to `output`: by the
// system where the output can, else through `buffer`.
void CopyRange(TByteSource& container, std::uint64_t position, std::uint64_t count,
               TImageOutput& output, std::vector<std::uint8_t>& buffer) {
  if (rtl::TFile* file = container.File()) {
    const std::uint64_t copied = output.CopyFrom(*file, position, count);
    position += copied;
    count -= copied;
  }
  while (count != 0) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
    // Fewer bytes than the container's size promised: it shrank under us.
    if (container.ReadAt(position, buffer.data(), chunk) < chunk) {
      rtl::RaiseInOutError(rtl::kErrorReadPastEnd);
    }
    output.Write(buffer.data(), chunk);
    position += chunk;
    count -= chunk;
  }
}

}  // namespace

// The progress counts whole blocks as the container holds them, the last one
// too where it runs past the image's end; the output gets exactly the image.
void TGcmFile::CopyImage(const TGcmInfo& info, TImageOutput& output,
                         const TCopyProgress& progress) {
  const std::uint64_t size = info.ExtractedSize;
  const std::uint64_t container_size = FFile->Size();
  std::vector<std::uint8_t> buffer(kCopyBlockSize);
  std::uint64_t copied = 0;
  for (;;) {
    const std::uint64_t position = info.Offset + copied;
    const std::uint64_t held = position < container_size ? container_size - position : 0;
    const std::uint64_t block = std::min<std::uint64_t>(kCopyBlockSize, held);
    const std::uint64_t stored = std::min(copied, size);
    CopyRange(*FFile, position, std::min(block, size - stored), output, buffer);
    copied += block;
    progress(copied, size);
    if (block == 0 || copied >= size) break;
  }
  output.SetSize(size);
}
