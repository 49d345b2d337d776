// Feeding an image to a writer in pieces, as the copy does, so that the
// writers are tested across the edges of what they are given.
#ifndef ZOLVANE_TESTS_FORMATS_WRITE_THROUGH_H_
#define ZOLVANE_TESTS_FORMATS_WRITE_THROUGH_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/format_readers.h"
#include "io/image_sink.h"

namespace formats {

// Writes `image` in pieces of `piece` bytes, then ends it at `size`.
inline void WriteThrough(TImageSink& writer, const Bytes& image, std::uint64_t size,
                         std::size_t piece = 65536) {
  for (std::size_t at = 0; at < image.size(); at += piece) {
    writer.Write(image.data() + at, std::min(piece, image.size() - at));
  }
  writer.Finish(size);
}

}  // namespace formats

#endif  // ZOLVANE_TESTS_FORMATS_WRITE_THROUGH_H_
