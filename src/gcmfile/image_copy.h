// Copying one image out of the container into a writer.
#ifndef ZOLVANE_GCMFILE_IMAGE_COPY_H_
#define ZOLVANE_GCMFILE_IMAGE_COPY_H_

#include <cstddef>
#include <cstdint>
#include <functional>

#include "gcmfile/byte_source.h"
#include "gcmfile/gcm_info.h"
#include "output/image_writer.h"

// Told the bytes copied so far (counted in whole blocks) and the image's
// extracted size, after every block.
using TCopyProgress = std::function<void(std::uint64_t copied, std::uint64_t total)>;

// The bytes a copy moves per progress step.
constexpr std::size_t kCopyBlockSize = 65536;

// Copies the image into `writer`: exactly its ExtractedSize bytes, those that
// the container (of `container_size` bytes when the plan was made) lacks as
// zeros. `progress` hears of every block.
void CopyImage(TByteSource& container, std::uint64_t container_size, const TGcmInfo& info,
               TImageWriter& writer, const TCopyProgress& progress);

#endif  // ZOLVANE_GCMFILE_IMAGE_COPY_H_
