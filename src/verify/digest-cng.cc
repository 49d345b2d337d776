/*
 * Computes MD5 or SHA-1 through Windows CNG. The constructor opens an algorithm provider and a
 * hash object on it. Update feeds bytes in pieces that a ULONG can count, and Finish asks the hash
 * for its length before writing the digest out. Any failing CNG status raises a device error.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include "rtl/errors.h"
#include "verify/digest.h"

namespace {

// Every CNG call goes through this, so each failure status becomes the same device error; nothing
// is retried.
void Check(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) rtl::RaiseInOutError(rtl::kErrorDeviceError);
}

// CNG takes counts that a ULONG holds.
constexpr std::size_t kMaxUpdate = 1u << 30;

}  // namespace

struct TDigest::TState {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The hash is destroyed before the provider it was made from is closed; either may still be null
  // when the constructor raised partway.
  ~TState() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

TDigest::TDigest(TDigestKind kind) : state_(std::make_unique<TState>()) {
  const wchar_t* name = kind == TDigestKind::kMd5 ? BCRYPT_MD5_ALGORITHM : BCRYPT_SHA1_ALGORITHM;
  Check(BCryptOpenAlgorithmProvider(&state_->algorithm, name, nullptr, 0));
  // Without a buffer of ours, CNG keeps the hash object itself.
  Check(BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0));
}

TDigest::~TDigest() = default;

void TDigest::Update(const void* bytes, std::size_t count) {
  auto* next = static_cast<unsigned char*>(const_cast<void*>(bytes));  // CNG only reads it
  while (count > 0) {
    // For example, 3 GiB goes in as three calls of 1 GiB each, every one within a ULONG.
    const std::size_t part = count < kMaxUpdate ? count : kMaxUpdate;
    Check(BCryptHashData(state_->hash, next, static_cast<ULONG>(part), 0));
    next += part;
    count -= part;
  }
}

std::size_t TDigest::Finish(unsigned char* out) {
  DWORD size = 0;
  ULONG written = 0;
  // The check below keeps the length within kMostBytes, the size callers give `out`.
  Check(BCryptGetProperty(state_->hash, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&size),
                          sizeof(size), &written, 0));
  if (size > kMostBytes) rtl::RaiseInOutError(rtl::kErrorDeviceError);
  Check(BCryptFinishHash(state_->hash, out, size, 0));
  return size;
}
