/*
 * Computes MD5 or SHA-1 with libmd. The state holds a context for each kind but only ever uses the
 * one the constructor's kind picks.
 */
#include <md5.h>
#include <sha1.h>

#include <cstdint>

#include "verify/digest.h"

// libmd cannot fail: it only computes.
struct TDigest::TState {
  // Picks the context that Update and Finish use; the other is never touched.
  TDigestKind kind;
  MD5_CTX md5;
  SHA1_CTX sha1;
};

TDigest::TDigest(TDigestKind kind) : state_(std::make_unique<TState>()) {
  state_->kind = kind;
  if (kind == TDigestKind::kMd5) {
    MD5Init(&state_->md5);
  } else {
    SHA1Init(&state_->sha1);
  }
}

TDigest::~TDigest() = default;

void TDigest::Update(const void* bytes, std::size_t count) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  if (state_->kind == TDigestKind::kMd5) {
    MD5Update(&state_->md5, data, count);
  } else {
    SHA1Update(&state_->sha1, data, count);
  }
}

std::size_t TDigest::Finish(unsigned char* out) {
  if (state_->kind == TDigestKind::kMd5) {
    MD5Final(out, &state_->md5);
    // MD5 gives 16 bytes and SHA-1 20, both within kMostBytes.
    return MD5_DIGEST_LENGTH;
  }
  SHA1Final(out, &state_->sha1);
  return SHA1_DIGEST_LENGTH;
}
