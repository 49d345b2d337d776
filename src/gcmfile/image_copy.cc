#include "gcmfile/image_copy.h"

#include <algorithm>

namespace {

class TImageCopier {
 public:
  TImageCopier(TByteSource& container, TImageSink& writer, const TCopySettings& settings)
      : container_(container),
        writer_(writer),
        settings_(settings),
        salvaging_(settings.salvage || settings.damage != nullptr),
        buffer_(kCopyBlockSize) {}

  // Appends some of the `count` bytes of the container from `position` to
  // the writer, at least one: by the system where the writer can (a clone, a
  // large span), else one buffer through the process. Returns how many.
  std::uint64_t CopySome(std::uint64_t position, std::uint64_t count) {
    if (rtl::TFile* file = container_.File(); file != nullptr && !salvaging_) {
      try {
        if (const std::uint64_t copied = writer_.CopyFrom(*file, position, count)) return copied;
      } catch (const rtl::EInOutError&) {
        // Read through the process, which tells a read error from a write
        // error.
      }
    }
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer_.size()));
    Read(position, chunk);
    writer_.Write(buffer_.data(), chunk);
    return chunk;
  }

  // Fills the buffer with the `count` bytes at `position`, then zeros up to
  // `block`, and appends the block.
  void WriteBlock(std::uint64_t position, std::size_t count, std::size_t block) {
    Read(position, count);
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(count),
              buffer_.begin() + static_cast<std::ptrdiff_t>(block), 0);
    writer_.Write(buffer_.data(), block);
  }

  TCopyReport TakeReport() { return std::move(report_); }

 private:
  void Read(std::uint64_t position, std::size_t count) {
    for (const TByteRange& range :
         ReadImageData(container_, salvaging_, settings_.damage, position, buffer_.data(), count)) {
      AppendRange(report_.unreadable, range);
    }
  }

  TByteSource& container_;
  TImageSink& writer_;
  const TCopySettings& settings_;
  // Salvage and mapped damage read through the process, sector by sector
  // where a read fails.
  const bool salvaging_;
  std::vector<std::uint8_t> buffer_;
  TCopyReport report_;
};

}  // namespace

// The progress counts whole blocks as the container holds them, never past
// the image's end, and is told of each block once the writer holds it; the
// writer gets exactly the image.
TCopyReport CopyImage(TByteSource& container, std::uint64_t container_size, const TGcmInfo& info,
                      TImageSink& writer, const TCopySettings& settings,
                      const TCopyProgress& progress) {
  TImageCopier copier(container, writer, settings);
  if (settings.whole_size != 0) {
    // A whole disc: the image's data, never the next image's, then zeros,
    // which the writer may turn into the disc's junk.
    const std::uint64_t data = std::min(info.ExtractedSize, info.Room);
    for (std::uint64_t done = 0; done < settings.whole_size;) {
      const auto block = static_cast<std::size_t>(
          std::min<std::uint64_t>(kCopyBlockSize, settings.whole_size - done));
      const auto held =
          static_cast<std::size_t>(std::min<std::uint64_t>(block, data - std::min(data, done)));
      copier.WriteBlock(info.Offset + done, held, block);
      done += block;
      progress(done, settings.whole_size);
    }
    writer.Finish(settings.whole_size);
    return copier.TakeReport();
  }
  const std::uint64_t size = info.ExtractedSize;
  const std::uint64_t held = info.Offset < container_size ? container_size - info.Offset : 0;
  const std::uint64_t wanted = std::min(size, held);
  std::uint64_t counted = 0;  // what the progress has shown
  std::uint64_t stored = 0;   // what the writer holds
  // True once the last block was shown.
  const auto show_stored_blocks = [&] {
    for (;;) {
      const std::uint64_t block = std::min<std::uint64_t>(kCopyBlockSize, held - counted);
      if (std::min(counted + block, size) > stored) return false;
      counted += block;
      progress(std::min(counted, size), size);
      if (block == 0 || counted >= size) return true;
    }
  };
  while (!show_stored_blocks()) {
    stored += copier.CopySome(info.Offset + stored, wanted - stored);
  }
  writer.Finish(size);
  return copier.TakeReport();
}
