/*
 * Turns a finished digest into lower-case hex, for whichever digest library the build picks.
 */
#include "verify/digest.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string TDigest::FinishHex() {
  // Sized for the longest digest; Finish says how many bytes it filled.
  unsigned char digest[kMostBytes];
  return ToHex(digest, Finish(digest));
}

std::string ToHex(const unsigned char* bytes, std::size_t count) {
  std::string hex(2 * count, '0');
  for (std::size_t i = 0; i < count; ++i) {
    hex[2 * i] = kHexDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
  }
  return hex;
}
