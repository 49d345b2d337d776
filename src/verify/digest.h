// MD5 and SHA-1 through a library that the build picks (ZOLVANE_DIGEST):
// OpenSSL's libcrypto on POSIX (it uses the processor's SHA instructions),
// the system's CNG on Windows, or libmd where neither is (the browser).
#ifndef ZOLVANE_VERIFY_DIGEST_H_
#define ZOLVANE_VERIFY_DIGEST_H_

#include <cstddef>
#include <memory>
#include <string>

enum class TDigestKind { kMd5, kSha1 };

class TDigest {
 public:
  // Raises rtl::EInOutError when the library offers no such digest.
  explicit TDigest(TDigestKind kind);
  ~TDigest();
  TDigest(const TDigest&) = delete;
  TDigest& operator=(const TDigest&) = delete;

  // The largest digest: SHA-1's 20 bytes (MD5 has 16).
  static constexpr std::size_t kMostBytes = 20;

  void Update(const void* bytes, std::size_t count);
  // Stores the digest of everything given at `out` and returns its size;
  // once, as FinishHex.
  std::size_t Finish(unsigned char* out);
  // The digest of everything given, in lower-case hex; once.
  std::string FinishHex();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Bytes as lower-case hex, two digits each.
std::string ToHex(const unsigned char* bytes, std::size_t count);

#endif  // ZOLVANE_VERIFY_DIGEST_H_
