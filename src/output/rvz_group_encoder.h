// One group of an RVZ file, as it is stored: nothing for zeros, else its
// runs of junk packed as seeds and the whole compressed with zstd, or kept as
// it is when that saves nothing.
#ifndef ZOLVANE_OUTPUT_RVZ_GROUP_ENCODER_H_
#define ZOLVANE_OUTPUT_RVZ_GROUP_ENCODER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "disc/junk.h"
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

  // The disc whose junk groups are packed with, from its game ID and disc
  // number; groups are not packed before.
  void SetDisc(const char game_id[4], std::uint8_t disc_number);

  // Encodes the `size` bytes of the disc from `disc_offset`.
  void Encode(const std::uint8_t* data, std::size_t size, std::uint64_t disc_offset,
              TStoredGroup& out);

 private:
  ZSTD_CCtx_s* context_;
  int level_;
  std::optional<TJunkGenerator> junk_;
  std::vector<std::uint8_t> packed_;
};

#endif  // ZOLVANE_OUTPUT_RVZ_GROUP_ENCODER_H_
