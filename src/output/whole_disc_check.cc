/*
 * Passes the image to an inner sink while checking it against a dat file. Bytes before data_end_
 * go to disc_, which is built over crc_, which in turn is built over hashes_. Finish extends the
 * CRC over the junk beyond what was written, up to the full disc size. The other hashes are
 * finished and checked only when the dat lists that CRC for that size.
 */
#include "output/whole_disc_check.h"

#include <zlib.h>

#include <algorithm>

#include "verify/junk_crc.h"

void TWholeDiscCheck::TCrcTap::Write(const void* bytes, std::size_t count) {
  crc_ = static_cast<std::uint32_t>(crc32_z(crc_, static_cast<const Bytef*>(bytes), count));
  size_ += count;
  inner_.Write(bytes, count);
}

TWholeDiscCheck::TWholeDiscCheck(TImageSink& inner, const TDatFile& dat,
                                 std::vector<TDiscExtent> junk_areas, const char game_id[4],
                                 std::uint8_t disc_number, std::uint64_t data_end,
                                 const rtl::TThreading& threading, std::uint64_t disc_size)
    : inner_(inner),
      dat_(dat),
      junk_areas_(std::move(junk_areas)),
      junk_(game_id, disc_number),
      data_end_(std::min(data_end, disc_size)),
      disc_size_(disc_size),
      hashes_(none_, threading),
      crc_(hashes_),
      disc_(crc_, junk_areas_, game_id, disc_number) {}

void TWholeDiscCheck::Write(const void* bytes, std::size_t count) {
  inner_.Write(bytes, count);
  if (position_ < data_end_) {
    disc_.Write(bytes,
                static_cast<std::size_t>(std::min<std::uint64_t>(count, data_end_ - position_)));
  }
  position_ += count;
}

void TWholeDiscCheck::Finish(std::uint64_t size) {
  inner_.Finish(size);
  const std::uint32_t crc = Crc32PastImage(crc_.Crc(), junk_areas_, junk_, crc_.Size(), disc_size_);
  // When the dat does not list this CRC, verdict_ is left unchanged and the other hashes are never
  // finished.
  if (!dat_.ListsCrc32(disc_size_, crc)) return;
  disc_.Finish(disc_size_);
  const THashes& hashes = hashes_.Hashes();
  verdict_ = dat_.Check(hashes.size, hashes.crc32, hashes.md5, hashes.sha1);
}
