#include "verify/hashes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "io/byte_order.h"
#include "verify/digest.h"

namespace {

// Eight slots of 1 MiB: few wake-ups, and the fast hashes may run 8 MiB
// ahead of the slow one.
constexpr std::size_t kSlotCount = 8;
constexpr std::size_t kSlotSize = 1 << 20;

class TCrc32 {
 public:
  void Update(const void* bytes, std::size_t count) {
    crc_ = crc32_z(crc_, static_cast<const Bytef*>(bytes), count);
  }
  std::string FinishHex() const {
    std::uint8_t bytes[4];
    PutBigEndian32(bytes, static_cast<std::uint32_t>(crc_));
    return ToHex(bytes, sizeof(bytes));
  }

 private:
  uLong crc_ = crc32_z(0, nullptr, 0);
};

}  // namespace

// One hash on its thread, reading every published slot in turn.
class THasher::TWorker {
 public:
  template <typename THash>
  TWorker(THasher& owner, std::shared_ptr<THash> hash, const rtl::TThreadStarter& start)
      : update_([hash](const void* bytes, std::size_t count) { hash->Update(bytes, count); }),
        finish_([hash] { return hash->FinishHex(); }),
        thread_(start([this, &owner] { Run(owner); })) {}
  ~TWorker() {
    if (thread_.joinable()) thread_.join();
  }

  void Join() { thread_.join(); }
  // Guarded by the owner's mutex.
  std::uint64_t consumed = 0;
  // Valid once joined.
  std::string hex;
  std::exception_ptr error;

 private:
  void Run(THasher& owner) {
    std::unique_lock<std::mutex> lock(owner.mutex_);
    for (;;) {
      owner.published_cv_.wait(lock,
                               [&] { return consumed < owner.published_ || owner.finishing_; });
      if (owner.abandoned_ || consumed == owner.published_) break;
      const TSlot& slot = owner.slots_[consumed % owner.slots_.size()];
      lock.unlock();
      // After a failure the slots are still consumed, so that the producer never waits on it.
      if (!error) {
        try {
          update_(slot.bytes.data(), slot.size);
        } catch (...) {
          error = std::current_exception();
        }
      }
      lock.lock();
      ++consumed;
      owner.consumed_cv_.notify_one();
    }
    if (error || owner.abandoned_) return;
    lock.unlock();
    try {
      hex = finish_();
    } catch (...) {
      error = std::current_exception();
    }
  }

  std::function<void(const void*, std::size_t)> update_;
  std::function<std::string()> finish_;
  std::thread thread_;  // last: it starts at once
};

THasher::THasher(const rtl::TThreadStarter& start) : slots_(kSlotCount) {
  for (TSlot& slot : slots_) slot.bytes.resize(kSlotSize);
  auto md5 = std::make_shared<TDigest>(TDigestKind::kMd5);
  auto sha1 = std::make_shared<TDigest>(TDigestKind::kSha1);
  try {
    md5_ = std::make_unique<TWorker>(*this, md5, start);
    sha1_ = std::make_unique<TWorker>(*this, sha1, start);
    crc32_ = std::make_unique<TWorker>(*this, std::make_shared<TCrc32>(), start);
  } catch (...) {  // no thread to be had: those started must end
    Abandon();
    throw;
  }
}

THasher::~THasher() {
  Abandon();
}

void THasher::Abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
    abandoned_ = true;
  }
  published_cv_.notify_all();
  // Destroying a worker joins its thread.
  md5_.reset();
  sha1_.reset();
  crc32_.reset();
}

THasher::TSlot& THasher::FreeSlot() {
  if (filling_ == nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    consumed_cv_.wait(lock, [&] {
      const auto workers = Workers();
      return std::all_of(workers.begin(), workers.end(), [&](const TWorker* worker) {
        return worker->consumed + slots_.size() > published_;
      });
    });
    filling_ = &slots_[published_ % slots_.size()];
    filling_->size = 0;
  }
  return *filling_;
}

void THasher::Publish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++published_;
  }
  filling_ = nullptr;
  published_cv_.notify_all();
}

void THasher::Update(const void* bytes, std::size_t count) {
  Append(static_cast<const std::uint8_t*>(bytes), count);
}

void THasher::UpdateZeros(std::uint64_t count) {
  Append(nullptr, count);
}

void THasher::Append(const std::uint8_t* bytes, std::uint64_t count) {
  size_ += count;
  while (count > 0) {
    TSlot& slot = FreeSlot();
    const auto part =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, slot.bytes.size() - slot.size));
    if (bytes != nullptr) {
      std::memcpy(slot.bytes.data() + slot.size, bytes, part);
      bytes += part;
    } else {
      std::memset(slot.bytes.data() + slot.size, 0, part);
    }
    slot.size += part;
    count -= part;
    if (slot.size == slot.bytes.size()) Publish();
  }
}

THashes THasher::Finish() {
  if (filling_ != nullptr && filling_->size > 0) Publish();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  published_cv_.notify_all();
  for (TWorker* worker : Workers()) worker->Join();
  for (TWorker* worker : Workers()) {
    if (worker->error) std::rethrow_exception(worker->error);
  }
  return THashes{crc32_->hex, md5_->hex, sha1_->hex, size_};
}
