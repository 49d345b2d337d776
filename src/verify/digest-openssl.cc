/*
 * Computes MD5 or SHA-1 through OpenSSL's EVP interface: one context, set up for the chosen
 * digest, fed by Update and read out once by Finish. Any failing call raises a device error.
 */
#include <openssl/evp.h>

#include "rtl/errors.h"
#include "verify/digest.h"

struct TDigest::TState {
  // This may give null; the constructor checks for that before use, and freeing null does nothing.
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~TState() { EVP_MD_CTX_free(context); }
};

TDigest::TDigest(TDigestKind kind) : state_(std::make_unique<TState>()) {
  const EVP_MD* algorithm = kind == TDigestKind::kMd5 ? EVP_md5() : EVP_sha1();
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, algorithm, nullptr) != 1) {
    rtl::RaiseInOutError(rtl::kErrorDeviceError);
  }
}

TDigest::~TDigest() = default;

void TDigest::Update(const void* bytes, std::size_t count) {
  if (EVP_DigestUpdate(state_->context, bytes, count) != 1) {
    rtl::RaiseInOutError(rtl::kErrorDeviceError);
  }
}

std::size_t TDigest::Finish(unsigned char* out) {
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(state_->context, out, &size) != 1) {
    rtl::RaiseInOutError(rtl::kErrorDeviceError);
  }
  // The digest's length as OpenSSL wrote it: 16 for MD5, 20 for SHA-1.
  return size;
}
