// An image's bytes at any offset, for front ends that read where they like
// (a mounted file, a page) rather than copy from start to end: the bytes
// that writing it as an ISO with the same settings gives there.
#ifndef ZOLVANE_CORE_READ_IMAGE_H_
#define ZOLVANE_CORE_READ_IMAGE_H_

#include <cstddef>
#include <cstdint>

#include "core/image_settings.h"
#include "gcmfile/gcm_file.h"
#include "gcmfile/image_reader.h"

// The image as the settings make it: a whole disc with its junk restored
// (`full`, where the image can be made one), the damage map honoured, its
// unreadable sectors filled when salvaging. Built on the thread that owns
// `container`; raises rtl::EInOutError where a whole disc's file table
// cannot be read.
TImageReader OpenImage(TGcmFile& container, const TGcmInfo& image, const TImageSettings& settings);

// Reads up to `size` bytes at `offset`, fewer only at the image's end; safe
// from several threads at once. Raises EImageReadError where the container
// cannot give them: a bad or unfinished area of the map (unless salvaging),
// a failing read, bytes that the container no longer holds.
inline std::size_t ReadImage(const TImageReader& image, std::uint64_t offset, void* buffer,
                             std::size_t size) {
  return image.Read(offset, buffer, size);
}

#endif  // ZOLVANE_CORE_READ_IMAGE_H_
