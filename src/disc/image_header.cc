/*
 * Rejects at the first failing check, in order: the magic word, then the game ID bytes, then the
 * file table's size and end.
 */
#include "disc/image_header.h"

#include <algorithm>

#include "io/byte_order.h"

using namespace gcm_layout;

bool LooksLikeImageHeader(const std::uint8_t* bytes) {
  if (BigEndianToUInt(bytes + offsetof(TDiscHeader, magic)) != kGameCubeMagic) return false;
  if (!std::all_of(bytes, bytes + kGameIdSize,
                   [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }))
    return false;
  const std::uint64_t fst_offset = BigEndianToUInt(bytes + offsetof(TDiscHeader, fst_offset));
  const std::uint64_t fst_size = BigEndianToUInt(bytes + offsetof(TDiscHeader, fst_size));
  // The offsets are widened to 64 bits, so offset plus size cannot wrap past the disc-size check.
  return fst_size >= sizeof(TFstEntry) && fst_offset + fst_size <= kGameCubeDiscSize;
}
