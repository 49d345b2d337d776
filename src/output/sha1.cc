// FIPS 180-4's SHA-1. The headers it checks are a few hundred bytes, so a
// plain portable version serves; image hashing has faster ones.
#include "output/sha1.h"

#include <cstring>

#include "output/byte_order.h"

namespace {

std::uint32_t RotateLeft(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

void Compress(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) w[i] = GetBigEndian32(block + 4 * i);
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

Sha1Digest Sha1Of(const void* bytes, std::size_t count) {
  std::array<std::uint32_t, 5> state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  std::size_t done = 0;
  for (; count - done >= 64; done += 64) Compress(state, data + done);

  // The rest, the bit 1, zeros, and the length in bits in the last 8 bytes.
  std::uint8_t tail[128] = {};
  const std::size_t rest = count - done;
  if (rest != 0) std::memcpy(tail, data + done, rest);
  tail[rest] = 0x80;
  const std::size_t tail_size = rest < 56 ? 64 : 128;
  PutBigEndian64(tail + tail_size - 8, std::uint64_t{count} * 8);
  for (std::size_t at = 0; at < tail_size; at += 64) Compress(state, tail + at);

  Sha1Digest digest;
  for (int i = 0; i < 5; ++i) PutBigEndian32(digest.data() + 4 * i, state[i]);
  return digest;
}
