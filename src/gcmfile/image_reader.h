// Reading one image of a container at any offset, as a copy of it writes the
// bytes there: for readers that jump about (a mounted image) rather than copy
// from start to end.
#ifndef ZOLVANE_GCMFILE_IMAGE_READER_H_
#define ZOLVANE_GCMFILE_IMAGE_READER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc/junk_areas.h"
#include "gcmfile/gcm_info.h"
#include "io/byte_range.h"
#include "io/byte_source.h"
#include "rescue/damage_map.h"
#include "rtl/errors.h"

// Raised where the container cannot be read: a failing disc, an area of the
// damage map, or bytes that a container which shrank no longer holds (code
// 100). A failure to write raises a plain rtl::EInOutError.
class EImageReadError : public rtl::EInOutError {
 public:
  explicit EImageReadError(const rtl::EInOutError& located) : rtl::EInOutError(located) {}
};

// Reads the `count` bytes of `container` at `position` into `buffer`. With
// `salvage`, unreadable sectors (those `damage` marks, those that fail) are
// filled with zeros and returned as sorted, joined ranges; without it they
// raise EImageReadError, those of `damage` with its read error and unread.
// Bytes that the container no longer holds raise it either way.
std::vector<TByteRange> ReadImageData(TByteSource& container, bool salvage,
                                      const TDamageMap* damage, std::uint64_t position,
                                      std::uint8_t* buffer, std::size_t count);

struct TImageReadSettings {
  // The whole disc with its junk restored, for an image that can be made
  // one; else the extracted image.
  bool whole = false;
  // Unreadable sectors come filled, as a salvaging copy fills them, instead
  // of failing the read.
  bool salvage = false;
  // Areas known to be unreadable: never read.
  const TDamageMap* damage = nullptr;
};

// The bytes of one image, built once. Read keeps no state between calls and
// holds one junk block at most while it runs, so several threads may call it
// at once where the container's source reads concurrently (files and memory
// do). The source and the damage map outlive the reader.
class TImageReader {
 public:
  // `info`: the image's record, analysed and planned against the container
  // of `container_size` bytes. `junk_areas`: the image's, for a whole disc.
  TImageReader(TByteSource& container, std::uint64_t container_size, const TGcmInfo& info,
               const TImageReadSettings& settings, std::vector<TDiscExtent> junk_areas);

  // The image's length: a disc's size for a whole disc, else its extracted
  // size.
  std::uint64_t Size() const { return size_; }
  // How many bytes from the start come from the container as they lie there.
  std::uint64_t Held() const { return held_; }

  // Reads up to `count` bytes at `offset` into `buffer`, fewer only at the
  // image's end, as a copy writes them: the container's bytes, zeros where
  // the container ended when it was opened, and for a whole disc the junk
  // of its junk areas. Raises EImageReadError as ReadImageData does.
  std::size_t Read(std::uint64_t offset, void* buffer, std::size_t count) const;

 private:
  TByteSource* container_;
  TImageReadSettings settings_;
  std::uint64_t start_;
  std::uint64_t size_;
  std::uint64_t held_;  // bytes from the start that come from the container
  std::vector<TDiscExtent> junk_areas_;
  char game_id_[4];
  std::uint8_t disc_number_;
};

#endif  // ZOLVANE_GCMFILE_IMAGE_READER_H_
