// A container in memory whose chosen bytes fail to read, as on a failing
// disc: a read that touches them raises an I/O error while they have
// failures left (one for a passing fault, more for a lasting one).
#ifndef ZOLVANE_TESTS_UNIT_FAILING_SOURCE_H_
#define ZOLVANE_TESTS_UNIT_FAILING_SOURCE_H_

#include <climits>
#include <cstdint>
#include <vector>

#include "io/byte_range.h"
#include "io/byte_source.h"
#include "rtl/errors.h"

class FailingSource : public TMemorySource {
 public:
  static constexpr int kAlways = INT_MAX;

  struct Fault {
    TByteRange bytes;
    int failures;  // reads that touch `bytes` and fail before they read
  };

  FailingSource(std::vector<std::uint8_t> bytes, std::vector<Fault> faults)
      : TMemorySource(std::move(bytes)), faults_(std::move(faults)) {}

  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) override {
    reads.push_back({position, position + count});
    bool fail = false;
    for (Fault& fault : faults_) {
      if (fault.bytes.start < position + count && position < fault.bytes.end &&
          fault.failures > 0) {
        if (fault.failures != kAlways) --fault.failures;
        fail = true;
      }
    }
    if (fail) {
      ++failed_reads;
      rtl::RaiseInOutError(rtl::kErrorDeviceError);
    }
    return TMemorySource::ReadAt(position, buffer, count);
  }

  // Every read asked for, failed or not.
  std::vector<TByteRange> reads;
  int failed_reads = 0;

 private:
  std::vector<Fault> faults_;
};

// Bytes that differ from one position to the next.
inline std::vector<std::uint8_t> PatternedBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251 + 1);
  return bytes;
}

#endif  // ZOLVANE_TESTS_UNIT_FAILING_SOURCE_H_
