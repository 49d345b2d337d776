// CRC32, MD5 and SHA-1 of a stream of bytes. With threads, each is computed
// on a thread of its own, so that the stream's producer waits for none of
// them but the slowest; without, on the calling thread as the bytes come.
#ifndef ZOLVANE_VERIFY_HASHES_H_
#define ZOLVANE_VERIFY_HASHES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/threads.h"

// Lower-case hex: crc32 8 digits, md5 32, sha1 40; size is the bytes hashed.
struct THashes {
  std::string crc32;
  std::string md5;
  std::string sha1;
  std::uint64_t size = 0;
};

// One hash of a stream, given its bytes in order, then finished once.
struct TStreamHash {
  std::function<void(const void* bytes, std::size_t count)> update;
  std::function<std::string()> finish_hex;
};

// Which hashes a THasher takes: all three, or the CRC32 alone, which is
// cheap enough to take of every copy (md5 and sha1 then stay empty).
enum class THashSet { kAll, kCrc32 };

class THasher {
 public:
  // Raises std::system_error when a hashing thread cannot start. The CRC32
  // alone is taken on the calling thread.
  explicit THasher(const rtl::TThreading& threading = {}, THashSet set = THashSet::kAll);
  // Stops the threads, dropping what is unfinished.
  ~THasher();
  THasher(const THasher&) = delete;
  THasher& operator=(const THasher&) = delete;

  // Hashes `count` bytes next; the caller may reuse them at once. With
  // threads, they are copied, and this waits only while the slowest hash is
  // a few MiB behind.
  void Update(const void* bytes, std::size_t count);
  // Hashes `count` zero bytes next.
  void UpdateZeros(std::uint64_t count);
  // The bytes given so far.
  std::uint64_t Size() const { return size_; }
  // Waits for the threads and gives the hashes; once. Raises what a hash
  // raised (rtl::EInOutError).
  THashes Finish();

  // Where the hashes run: given the stream, `bytes` null for `count` zeros,
  // then each hash's hex in the order the hashes were given.
  class TRunner {
   public:
    virtual ~TRunner() = default;
    virtual void Append(const std::uint8_t* bytes, std::uint64_t count) = 0;
    virtual std::vector<std::string> Finish() = 0;
  };

 private:
  std::unique_ptr<TRunner> runner_;
  std::uint64_t size_ = 0;
};

#endif  // ZOLVANE_VERIFY_HASHES_H_
