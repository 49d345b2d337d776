// An image writer that keeps what it is given, to compare, and declines the
// system's range copy as most formats do.
#ifndef ZOLVANE_TESTS_UNIT_RECORDING_WRITER_H_
#define ZOLVANE_TESTS_UNIT_RECORDING_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/image_sink.h"

class TRecordingWriter : public TImageSink {
 public:
  std::vector<std::uint8_t> bytes;
  // Not 0, so that an image finished at 0 can be told from one never finished.
  std::uint64_t finished_at = UINT64_MAX;

  void Write(const void* data, std::size_t count) override {
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + count);
  }
  void Finish(std::uint64_t size) override { finished_at = size; }
};

#endif  // ZOLVANE_TESTS_UNIT_RECORDING_WRITER_H_
