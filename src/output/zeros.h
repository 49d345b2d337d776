// Whether a stretch of bytes holds zeros alone, at memory speed.
#ifndef ZOLVANE_OUTPUT_ZEROS_H_
#define ZOLVANE_OUTPUT_ZEROS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool IsAllZeros(const std::uint8_t* bytes, std::size_t count) {
  // Each byte equals the one after it, and the first is zero.
  return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

#endif  // ZOLVANE_OUTPUT_ZEROS_H_
