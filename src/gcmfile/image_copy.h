// Copying one image out of the container into a writer.
#ifndef ZOLVANE_GCMFILE_IMAGE_COPY_H_
#define ZOLVANE_GCMFILE_IMAGE_COPY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gcmfile/gcm_info.h"
#include "gcmfile/image_reader.h"
#include "io/byte_range.h"
#include "io/byte_source.h"
#include "io/image_sink.h"
#include "rescue/damage_map.h"

// Told the bytes copied so far (counted in whole blocks) and the image's
// extracted size, after every block.
using TCopyProgress = std::function<void(std::uint64_t copied, std::uint64_t total)>;

// The bytes a copy moves per progress step.
constexpr std::size_t kCopyBlockSize = 65536;

struct TCopySettings {
  // Unreadable sectors are read again, then filled with zeros and reported,
  // instead of costing the image.
  bool salvage = false;
  // Areas known to be unreadable: never read, filled and reported.
  const TDamageMap* damage = nullptr;
  // Not 0: the image is written as a whole disc of this size, its data (up
  // to its room) followed by zeros, and the progress counts to this size.
  std::uint64_t whole_size = 0;
};

// What a copy could not read, as container positions; empty when all was
// read.
struct TCopyReport {
  std::vector<TByteRange> unreadable;
};

// Copies the image into `writer`: exactly its ExtractedSize bytes, those that
// the container (of `container_size` bytes when the plan was made) lacks as
// zeros. `progress` hears of every block. Raises EImageReadError where the
// container cannot be read: the image is lost, the run goes on.
TCopyReport CopyImage(TByteSource& container, std::uint64_t container_size, const TGcmInfo& info,
                      TImageSink& writer, const TCopySettings& settings,
                      const TCopyProgress& progress);

#endif  // ZOLVANE_GCMFILE_IMAGE_COPY_H_
