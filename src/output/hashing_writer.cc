/*
 * Hashes each byte before passing it on, and Finish hashes the zero tail so the hashes cover
 * `size` bytes.
 */
#include "output/hashing_writer.h"

void THashingWriter::Write(const void* bytes, std::size_t count) {
  hasher_.Update(bytes, count);
  inner_.Write(bytes, count);
}

void THashingWriter::Finish(std::uint64_t size) {
  if (size > hasher_.Size()) hasher_.UpdateZeros(size - hasher_.Size());
  inner_.Finish(size);
  hashes_ = hasher_.Finish();
}
