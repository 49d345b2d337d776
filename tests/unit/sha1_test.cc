/*
 * Checks Sha1Of against known digests, written as lowercase hex, on empty input, one block, input
 * that needs a second padding block, and a million bytes.
 */
#include "output/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte gives two characters, the high nibble first.
std::string Hex(const Sha1Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

TEST(Sha1Test, MatchesTheStandardsVectors) {
  struct Case {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // 56 bytes: the length no longer fits the first padded block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Sha1Of(c.text.data(), c.text.size())), c.digest) << c.text.substr(0, 20);
  }
}

}  // namespace
