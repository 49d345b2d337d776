// A writer that hashes every byte of the image on its way to another writer
// (a TNullWriter to hash an image without writing it).
#ifndef ZOLVANE_OUTPUT_HASHING_WRITER_H_
#define ZOLVANE_OUTPUT_HASHING_WRITER_H_

#include <cstddef>
#include <cstdint>

#include "io/image_sink.h"
#include "rtl/threads.h"
#include "verify/hashes.h"

class THashingWriter : public TImageSink {
 public:
  // `inner` is not owned.
  explicit THashingWriter(TImageSink& inner, const rtl::TThreading& threading = {},
                          THashSet set = THashSet::kAll)
      : inner_(inner), hasher_(threading, set) {}

  void Write(const void* bytes, std::size_t count) override;
  // CopyFrom stays declined: every byte comes through Write, to be hashed.

  // Hashes the zeros up to `size` as well, then finishes the inner writer.
  void Finish(std::uint64_t size) override;

  // The hashes of the whole image; valid after Finish.
  const THashes& Hashes() const { return hashes_; }

 private:
  TImageSink& inner_;
  THasher hasher_;
  THashes hashes_;
};

#endif  // ZOLVANE_OUTPUT_HASHING_WRITER_H_
