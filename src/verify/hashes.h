// CRC32, MD5 and SHA-1 of a stream of bytes, each computed on a thread of its
// own, so that the stream's producer waits for none of them but the slowest.
#ifndef ZOLVANE_VERIFY_HASHES_H_
#define ZOLVANE_VERIFY_HASHES_H_

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rtl/threads.h"

// Lower-case hex: crc32 8 digits, md5 32, sha1 40; size is the bytes hashed.
struct THashes {
  std::string crc32;
  std::string md5;
  std::string sha1;
  std::uint64_t size = 0;
};

class THasher {
 public:
  // Raises std::system_error when a hashing thread cannot start.
  explicit THasher(const rtl::TThreadStarter& start = rtl::StartThread);
  // Stops the threads, dropping what is unfinished.
  ~THasher();
  THasher(const THasher&) = delete;
  THasher& operator=(const THasher&) = delete;

  // Hashes `count` bytes next; they are copied, so the caller may reuse them
  // at once. Waits only while the slowest hash is a few MiB behind.
  void Update(const void* bytes, std::size_t count);
  // Hashes `count` zero bytes next.
  void UpdateZeros(std::uint64_t count);
  // The bytes given so far.
  std::uint64_t Size() const { return size_; }
  // Waits for the threads and gives the hashes; once. Raises what a hash
  // raised (rtl::EInOutError).
  THashes Finish();

 private:
  class TWorker;
  // Each filled slot is read by every worker, then filled again.
  struct TSlot {
    std::vector<std::uint8_t> bytes;
    std::size_t size = 0;
  };

  // The slot being filled, taken when none is: waits until every worker is
  // done with it.
  TSlot& FreeSlot();
  // Copies `count` bytes into the slots, or zeros where `bytes` is null.
  void Append(const std::uint8_t* bytes, std::uint64_t count);
  void Publish();
  // Stops the workers at once and waits for them.
  void Abandon();

  std::vector<TSlot> slots_;
  TSlot* filling_ = nullptr;
  std::uint64_t size_ = 0;

  std::mutex mutex_;
  std::condition_variable published_cv_;  // workers wait for a slot
  std::condition_variable consumed_cv_;   // the producer waits for a free slot
  std::uint64_t published_ = 0;           // slots filled so far, counted from the start
  bool finishing_ = false;                // no more slots come
  bool abandoned_ = false;                // and those published are dropped
  std::unique_ptr<TWorker> md5_;
  std::unique_ptr<TWorker> sha1_;
  std::unique_ptr<TWorker> crc32_;
  std::array<TWorker*, 3> Workers() const { return {md5_.get(), sha1_.get(), crc32_.get()}; }
};

#endif  // ZOLVANE_VERIFY_HASHES_H_
