// Where an extracted image goes: a file in the end, a test double in tests.
#ifndef ZOLVANE_GCMFILE_IMAGE_OUTPUT_H_
#define ZOLVANE_GCMFILE_IMAGE_OUTPUT_H_

#include <cstddef>
#include <cstdint>

#include "rtl/files.h"

class TImageOutput {
 public:
  virtual ~TImageOutput() = default;

  // Appends all `count` bytes.
  virtual void Write(const void* bytes, std::size_t count) = 0;

  // Appends up to `count` bytes of `container` from `position` without a
  // trip through the process (the kernel's copy, a clone), where it can;
  // returns how many it appended, 0 when it declines. It may stop short, so
  // that progress can be told: the caller asks again for the rest.
  virtual std::uint64_t CopyFrom(rtl::TFile& container, std::uint64_t position,
                                 std::uint64_t count) = 0;

  // Ends the output at `size` bytes, lengthening it with zeros.
  virtual void SetSize(std::uint64_t size) = 0;
};

#endif  // ZOLVANE_GCMFILE_IMAGE_OUTPUT_H_
