#include "output/rvz_group_encoder.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>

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
    : context_(other.context_), level_(other.level_) {
  other.context_ = nullptr;
}

void TRvzGroupEncoder::Encode(const std::uint8_t* data, std::size_t size, TStoredGroup& out) {
  out.entry = {};
  if (IsAllZeros(data, size)) {
    out.bytes.clear();
    return;
  }
  out.bytes.resize(PaddedTo4(ZSTD_compressBound(size)));
  const std::size_t compressed =
      ZSTD_compressCCtx(context_, out.bytes.data(), out.bytes.size(), data, size, level_);
  // Stored as it is when zstd cannot make it smaller: reading it back costs
  // nothing then.
  if (ZSTD_isError(compressed) || compressed >= size) {
    out.bytes.resize(PaddedTo4(size));
    std::memcpy(out.bytes.data(), data, size);
    out.entry.data_size = static_cast<std::uint32_t>(size);
  } else {
    out.bytes.resize(PaddedTo4(compressed));
    out.entry.data_size = static_cast<std::uint32_t>(compressed) | rvz::kFlag;
  }
  std::fill(out.bytes.begin() + static_cast<std::ptrdiff_t>(out.entry.data_size & ~rvz::kFlag),
            out.bytes.end(), 0);
}
