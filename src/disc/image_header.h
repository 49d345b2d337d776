// Telling a GameCube image's header among arbitrary bytes, for finding images
// whose container table is lost.
#ifndef ZOLVANE_DISC_IMAGE_HEADER_H_
#define ZOLVANE_DISC_IMAGE_HEADER_H_

#include <cstddef>
#include <cstdint>

#include "disc/gcm_layout.h"

// The bytes of a header that the test reads: up to the FST's size.
constexpr std::size_t kHeaderTestSize = offsetof(gcm_layout::TDiscHeader, fst_max_size);

// True when the kHeaderTestSize `bytes` start a GameCube image: the magic
// word, a game ID of printable ASCII, and a file system table of at least one
// entry that ends within a disc's size.
bool LooksLikeImageHeader(const std::uint8_t* bytes);

#endif  // ZOLVANE_DISC_IMAGE_HEADER_H_
