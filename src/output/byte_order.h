// Numbers as the output formats store them.
#ifndef ZOLVANE_OUTPUT_BYTE_ORDER_H_
#define ZOLVANE_OUTPUT_BYTE_ORDER_H_

#include <cstdint>

inline void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 3; i >= 0; --i, value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

inline void PutBigEndian64(std::uint8_t* at, std::uint64_t value) {
  PutBigEndian32(at, static_cast<std::uint32_t>(value >> 32));
  PutBigEndian32(at + 4, static_cast<std::uint32_t>(value));
}

inline void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i, value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

#endif  // ZOLVANE_OUTPUT_BYTE_ORDER_H_
