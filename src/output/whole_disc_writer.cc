/*
 * Junk is restored on the way to `inner`. Each written chunk is copied, its zeros in junk areas
 * become junk at the running offset, and it is passed on. Finish sends zero blocks up to the
 * disc's size through the same step before finishing `inner`.
 */
#include "output/whole_disc_writer.h"

#include <algorithm>
#include <cstring>

TWholeDiscWriter::TWholeDiscWriter(TImageSink& inner, std::vector<TDiscExtent> junk_areas,
                                   const char game_id[4], std::uint8_t disc_number)
    : inner_(inner), junk_areas_(std::move(junk_areas)), junk_(game_id, disc_number) {}

void TWholeDiscWriter::Write(const void* bytes, std::size_t count) {
  // The caller's bytes are const, so junk is restored in a copy, a buffer kept across calls.
  buffer_.resize(count);
  std::memcpy(buffer_.data(), bytes, count);
  RestoreJunk(junk_areas_, junk_, position_, buffer_.data(), count);
  inner_.Write(buffer_.data(), count);
  position_ += count;
}

void TWholeDiscWriter::Finish(std::uint64_t size) {
  constexpr std::size_t kBlock = 1 << 20;
  while (position_ < size) {
    // At most one MiB per pass: with 2.5 MiB left, the passes take 1, 1, then 0.5 MiB.
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size - position_));
    buffer_.assign(count, 0);
    RestoreJunk(junk_areas_, junk_, position_, buffer_.data(), count);
    inner_.Write(buffer_.data(), count);
    position_ += count;
  }
  inner_.Finish(size);
}
