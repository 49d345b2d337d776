/*
 * Encodes one group into the bytes stored for it and its table entry. A group of all zeros gets no
 * bytes. Otherwise its junk runs are packed when a disc is set, zstd compresses the result, and
 * the plain bytes are kept when compression gives nothing smaller.
 */
#include "output/rvz_group_encoder.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "output/rvz_packing.h"
#include "output/zeros.h"

namespace {

std::size_t PaddedTo4(std::size_t size) {
  return (size + 3) & ~std::size_t{3};
}

}  // namespace

TRvzGroupEncoder::TRvzGroupEncoder(int zstd_level)
    : context_(ZSTD_createCCtx()), level_(zstd_level) {
  if (context_ == nullptr) throw std::bad_alloc();
}

TRvzGroupEncoder::~TRvzGroupEncoder() {
  ZSTD_freeCCtx(context_);
}

TRvzGroupEncoder::TRvzGroupEncoder(TRvzGroupEncoder&& other) noexcept
    : context_(other.context_),
      level_(other.level_),
      junk_(std::move(other.junk_)),
      packed_(std::move(other.packed_)) {
  // The moved-from encoder is left without a context, so only one of the two destructors frees it.
  other.context_ = nullptr;
}

void TRvzGroupEncoder::SetDisc(const char game_id[4], std::uint8_t disc_number) {
  junk_.emplace(game_id, disc_number);
}

void TRvzGroupEncoder::Encode(const std::uint8_t* data, std::size_t size, std::uint64_t disc_offset,
                              TStoredGroup& out) {
  out.entry = {};
  if (IsAllZeros(data, size)) {
    out.bytes.clear();
    return;
  }
  if (junk_ && PackJunk(data, size, disc_offset, *junk_, packed_)) {
    data = packed_.data();
    size = packed_.size();
    // From here on, data and size refer to the packed form, so data_size describes the packed
    // bytes and not the group's original length.
    out.entry.packed_size = static_cast<std::uint32_t>(size);
  }
  out.bytes.resize(PaddedTo4(ZSTD_compressBound(size)));
  const std::size_t compressed =
      ZSTD_compressCCtx(context_, out.bytes.data(), out.bytes.size(), data, size, level_);
  // Kept as it is when zstd cannot make it smaller: reading it back costs
  // nothing then.
  if (ZSTD_isError(compressed) || compressed >= size) {
    out.bytes.resize(PaddedTo4(size));
    std::memcpy(out.bytes.data(), data, size);
    out.entry.data_size = static_cast<std::uint32_t>(size);
  } else {
    out.bytes.resize(PaddedTo4(compressed));
    out.entry.data_size = static_cast<std::uint32_t>(compressed) | rvz::kFlag;
  }
  // data_size without kFlag is the count of meaningful bytes, and the padding behind them is
  // zeroed. For example, 37 compressed bytes are stored as 40, with the last 3 set to zero.
  std::fill(out.bytes.begin() + static_cast<std::ptrdiff_t>(out.entry.data_size & ~rvz::kFlag),
            out.bytes.end(), 0);
}
