// Inputs with their known hashes (Python's zlib.crc32, hashlib.md5 and
// hashlib.sha1), for the hashers of every layer and every digest library.
#ifndef ZOLVANE_TESTS_UNIT_HASH_VECTORS_H_
#define ZOLVANE_TESTS_UNIT_HASH_VECTORS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hash_vectors {

struct Expected {
  const char* crc32;
  const char* md5;
  const char* sha1;
};

// bytes((i * 7 + i // 256) % 256 for i in range(size))
inline std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

inline constexpr Expected kEmpty = {"00000000", "d41d8cd98f00b204e9800998ecf8427e",
                                    "da39a3ee5e6b4b0d3255bfef95601890afd80709"};
inline constexpr Expected kAbc = {"352441c2", "900150983cd24fb0d6963f7d28e17f72",
                                  "a9993e364706816aba3e25717850c26c9cd0d89d"};
// "abc" and 997 zeros.
inline constexpr Expected kAbcPadded = {"f7d702dc", "bfd52f2b85d6f8487c27c1b4972f02ad",
                                        "90f4e87b2ec3e853d3ec31b13bddb1f6370500a6"};
// Pattern(1 MiB).
inline constexpr Expected kPatternMiB = {"a2dcf263", "85bfb9943e6f0cb09f0f52679e9eac2b",
                                         "a7ccc30ac12dc8d83d6f612100bc4fc6ed0c5a12"};
// Pattern(kLongSize): more than the hasher holds at once.
inline constexpr std::size_t kLongSize = 3 * (1 << 20) + 12345;
inline constexpr Expected kPatternLong = {"f7441d98", "033143d6fa7140dc958d6aca00033888",
                                          "3d991aad52bd7f774d7a793dca3f8438866cfe1e"};
// kZerosSize zeros.
inline constexpr std::uint64_t kZerosSize = 5 * (1 << 20) + 3;
inline constexpr Expected kZeros = {"d398673f", "c5f14e7c85a8aa21a6378cc0cfe5e9b5",
                                    "b98f52ea2ef1a1ea089833c7b78820b4f872388a"};

}  // namespace hash_vectors

#endif  // ZOLVANE_TESTS_UNIT_HASH_VECTORS_H_
