// One group of an RVZ file, as it is stored: nothing for zeros, else the
// bytes compressed with zstd, or as they are when that saves nothing.
#ifndef ZOLVANE_OUTPUT_RVZ_GROUP_ENCODER_H_
#define ZOLVANE_OUTPUT_RVZ_GROUP_ENCODER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/rvz_format.h"

struct ZSTD_CCtx_s;

struct TStoredGroup {
  std::vector<std::uint8_t> bytes;  // for the file, padded to a multiple of 4
  rvz::GroupEntry entry;            // without its offset, which the file position gives
};

// Keeps a compression context between groups: one encoder per thread.
class TRvzGroupEncoder {
 public:
  explicit TRvzGroupEncoder(int zstd_level);
  ~TRvzGroupEncoder();
  TRvzGroupEncoder(TRvzGroupEncoder&& other) noexcept;
  TRvzGroupEncoder(const TRvzGroupEncoder&) = delete;
  TRvzGroupEncoder& operator=(const TRvzGroupEncoder&) = delete;
  TRvzGroupEncoder& operator=(TRvzGroupEncoder&&) = delete;

  void Encode(const std::uint8_t* data, std::size_t size, TStoredGroup& out);

 private:
  ZSTD_CCtx_s* context_;
  int level_;
};

#endif  // ZOLVANE_OUTPUT_RVZ_GROUP_ENCODER_H_
