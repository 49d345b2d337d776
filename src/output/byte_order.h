// Numbers as the output formats store them.
#ifndef ZOLVANE_OUTPUT_BYTE_ORDER_H_
#define ZOLVANE_OUTPUT_BYTE_ORDER_H_

#include <cstdint>

#include "gcmfile/big_endian.h"

inline void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i, value >>= 8) at[i] = static_cast<std::uint8_t>(value);
}

#endif  // ZOLVANE_OUTPUT_BYTE_ORDER_H_
