// Numbers as bytes: the disc's and the container's, most significant byte
// first, read and written; and the little-endian ones some output formats use.
#ifndef ZOLVANE_IO_BYTE_ORDER_H_
#define ZOLVANE_IO_BYTE_ORDER_H_

#include <cstddef>
#include <cstdint>

// Four bytes as stored, as a two's-complement 32-bit integer.
inline std::int32_t BigEndianToInt(const std::uint8_t* bytes) {
  std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                        (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  return static_cast<std::int32_t>(value);
}

// Up to four bytes as stored, as an unsigned integer.
inline std::uint32_t BytesToInt(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// The four bytes as an unsigned 32-bit size or offset.
inline std::uint32_t BigEndianToUInt(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(BigEndianToInt(bytes));
}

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

#endif  // ZOLVANE_IO_BYTE_ORDER_H_
