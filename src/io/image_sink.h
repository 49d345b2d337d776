// Where a copied image goes. The copy appends the image's bytes in order; a
// sink (one writer per output format, or one that wraps another, such as the
// hashing one) decides how they are stored. It lies below both the copy and
// the writers, so that neither knows the other.
#ifndef ZOLVANE_IO_IMAGE_SINK_H_
#define ZOLVANE_IO_IMAGE_SINK_H_

#include <cstddef>
#include <cstdint>

#include "rtl/files.h"

class TImageSink {
 public:
  virtual ~TImageSink() = default;

  // Appends all `count` bytes of the image.
  virtual void Write(const void* bytes, std::size_t count) = 0;

  // Appends up to `count` bytes of `container` from `position` without a
  // trip through the process (a clone, the kernel's copy), where the format
  // stores bytes as they are and the system can; returns how many it
  // appended, 0 when it declines (the caller then reads and writes them). It
  // may stop short, so that progress can be told: the caller asks again.
  virtual std::uint64_t CopyFrom(rtl::TFile& /*container*/, std::uint64_t /*position*/,
                                 std::uint64_t /*count*/) {
    return 0;
  }

  // Ends the image at `size` bytes, zeros after what was appended, and
  // writes out whatever the format keeps until the end (tables, an index).
  // The file itself is closed and named by the caller.
  virtual void Finish(std::uint64_t size) = 0;
};

#endif  // ZOLVANE_IO_IMAGE_SINK_H_
