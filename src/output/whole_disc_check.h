// A writer that passes an image on as it is and checks, beside it, the
// whole disc that the image was cut from against a DAT file: the image's
// bytes with their junk restored, then the rest of the disc, never written.
// Hashing a whole disc costs seconds and most images are not in a given DAT,
// so the disc's MD5 and SHA-1 are finished only when a rom of a disc's size
// lists its CRC32, which the rest of the disc gives without its junk.
#ifndef ZOLVANE_OUTPUT_WHOLE_DISC_CHECK_H_
#define ZOLVANE_OUTPUT_WHOLE_DISC_CHECK_H_

#include <cstdint>
#include <vector>

#include "disc/gcm_layout.h"
#include "disc/junk.h"
#include "disc/junk_areas.h"
#include "io/image_sink.h"
#include "output/hashing_writer.h"
#include "output/null_writer.h"
#include "output/whole_disc_writer.h"
#include "rtl/threads.h"
#include "verify/dat_file.h"

class TWholeDiscCheck : public TImageSink {
 public:
  // `inner` and `dat` are not owned; `junk_areas` are sorted, as JunkAreas
  // gives them. The image's bytes from `data_end` on are not the disc's
  // (another image's): the disc holds zeros there, and junk in junk areas.
  TWholeDiscCheck(TImageSink& inner, const TDatFile& dat, std::vector<TDiscExtent> junk_areas,
                  const char game_id[4], std::uint8_t disc_number, std::uint64_t data_end,
                  const rtl::TThreading& threading = {},
                  std::uint64_t disc_size = gcm_layout::kGameCubeDiscSize);

  void Write(const void* bytes, std::size_t count) override;
  // Finishes `inner` at `size`, then checks the disc.
  void Finish(std::uint64_t size) override;

  // What the DAT says of the whole disc; valid after Finish.
  const TDatVerdict& Verdict() const { return verdict_; }

 private:
  // The CRC32 of the disc's bytes on their way to its other hashes.
  class TCrcTap : public TImageSink {
   public:
    explicit TCrcTap(TImageSink& inner) : inner_(inner) {}
    void Write(const void* bytes, std::size_t count) override;
    void Finish(std::uint64_t size) override { inner_.Finish(size); }
    std::uint32_t Crc() const { return crc_; }
    std::uint64_t Size() const { return size_; }

   private:
    TImageSink& inner_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
  };

  TImageSink& inner_;
  const TDatFile& dat_;
  const std::vector<TDiscExtent> junk_areas_;
  TJunkGenerator junk_;
  const std::uint64_t data_end_;
  const std::uint64_t disc_size_;
  std::uint64_t position_ = 0;  // of the image's next byte
  TNullWriter none_;
  THashingWriter hashes_;
  TCrcTap crc_;
  TWholeDiscWriter disc_;
  TDatVerdict verdict_;
};

#endif  // ZOLVANE_OUTPUT_WHOLE_DISC_CHECK_H_
