/*
 * Checks that TDigest gives the expected MD5 and SHA-1 hex digests for known inputs, however the
 * input is split across Update calls. It also checks that Finish reports each digest's length in
 * bytes. DigestHex feeds a byte vector piece by piece and then finishes, and the cases compare
 * that result against the values in hash_vectors.
 */
#include "verify/digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hash_vectors.h"

namespace {

using hash_vectors::Pattern;

std::string DigestHex(TDigestKind kind, const std::vector<std::uint8_t>& bytes, std::size_t piece) {
  TDigest digest(kind);
  // Feeds the bytes in pieces of `piece`, with the last piece taking what remains: 10 bytes in
  // pieces of 7 make calls of 7 and 3. Empty input makes no Update call at all, so FinishHex gives
  // the digest of nothing.
  for (std::size_t done = 0; done < bytes.size(); done += piece) {
    digest.Update(bytes.data() + done, std::min(piece, bytes.size() - done));
  }
  return digest.FinishHex();
}

// Every library that the build may pick gives the same digests.
TEST(DigestTest, KnownValuesInPiecesOfAnySize) {
  std::vector<std::uint8_t> abc_padded(1000, 0);
  std::copy_n("abc", 3, abc_padded.begin());
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    hash_vectors::Expected expected;
  } cases[] = {
      {"nothing", {}, hash_vectors::kEmpty},
      {"abc", {'a', 'b', 'c'}, hash_vectors::kAbc},
      {"abc and zeros", abc_padded, hash_vectors::kAbcPadded},
      {"a MiB", Pattern(1 << 20), hash_vectors::kPatternMiB},
      {"a few MiB", Pattern(hash_vectors::kLongSize), hash_vectors::kPatternLong},
      {"zeros", std::vector<std::uint8_t>(hash_vectors::kZerosSize), hash_vectors::kZeros},
  };
  for (const Case& c : cases) {
    // 7 does not divide the 64-byte block of MD5 and SHA-1, so the pieces straddle block ends.
    // 65537 is one byte past 64 KiB, and 8 << 20 is 8 MiB.
    for (const std::size_t piece : {7, 65537, 8 << 20}) {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(DigestHex(TDigestKind::kMd5, c.bytes, piece), c.expected.md5);
      EXPECT_EQ(DigestHex(TDigestKind::kSha1, c.bytes, piece), c.expected.sha1);
    }
  }
}

TEST(DigestTest, FinishGivesTheDigestsSize) {
  // The buffer is sized for the largest digest. Finish writes into it and returns how many bytes
  // it wrote.
  unsigned char out[TDigest::kMostBytes];
  EXPECT_EQ(TDigest(TDigestKind::kMd5).Finish(out), 16u);
  EXPECT_EQ(TDigest(TDigestKind::kSha1).Finish(out), 20u);
}

}  // namespace
