// SHA-1 of a few bytes in memory: the checksums that RVZ's headers carry.
#ifndef ZOLVANE_OUTPUT_SHA1_H_
#define ZOLVANE_OUTPUT_SHA1_H_

#include <array>
#include <cstddef>
#include <cstdint>

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest Sha1Of(const void* bytes, std::size_t count);

#endif  // ZOLVANE_OUTPUT_SHA1_H_
