#include "verify/hash_threads.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Eight slots of 1 MiB: few wake-ups, and the fast hashes may run 8 MiB
// ahead of the slow one.
constexpr std::size_t kSlotCount = 8;
constexpr std::size_t kSlotSize = 1 << 20;

class THashThreads : public THasher::TRunner {
 public:
  THashThreads(std::vector<TStreamHash> hashes, const rtl::TThreadStarter& start);
  // Stops the threads, dropping what is unfinished.
  ~THashThreads() override;

  // Copies the bytes into the slots; waits while the slowest hash is all of
  // them behind.
  void Append(const std::uint8_t* bytes, std::uint64_t count) override;
  // Waits for the threads; raises what a hash raised.
  std::vector<std::string> Finish() override;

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
  void Publish();
  // Stops the workers at once and waits for them.
  void Abandon();

  std::vector<TSlot> slots_;
  TSlot* filling_ = nullptr;

  std::mutex mutex_;
  std::condition_variable published_cv_;  // workers wait for a slot
  std::condition_variable consumed_cv_;   // the producer waits for a free slot
  std::uint64_t published_ = 0;           // slots filled so far, counted from the start
  bool finishing_ = false;                // no more slots come
  bool abandoned_ = false;                // and those published are dropped
  std::vector<std::unique_ptr<TWorker>> workers_;
};

// One hash on its thread, reading every published slot in turn.
class THashThreads::TWorker {
 public:
  TWorker(THashThreads& owner, TStreamHash hash, const rtl::TThreadStarter& start)
      : hash_(std::move(hash)), thread_(start([this, &owner] { Run(owner); })) {}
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
  void Run(THashThreads& owner) {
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
          hash_.update(slot.bytes.data(), slot.size);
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
      hex = hash_.finish_hex();
    } catch (...) {
      error = std::current_exception();
    }
  }

  TStreamHash hash_;
  std::thread thread_;  // last: it starts at once
};

THashThreads::THashThreads(std::vector<TStreamHash> hashes, const rtl::TThreadStarter& start)
    : slots_(kSlotCount) {
  for (TSlot& slot : slots_) slot.bytes.resize(kSlotSize);
  workers_.reserve(hashes.size());
  try {
    for (TStreamHash& hash : hashes) {
      workers_.push_back(std::make_unique<TWorker>(*this, std::move(hash), start));
    }
  } catch (...) {  // no thread to be had: those started must end
    Abandon();
    throw;
  }
}

THashThreads::~THashThreads() {
  Abandon();
}

void THashThreads::Abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
    abandoned_ = true;
  }
  published_cv_.notify_all();
  workers_.clear();  // destroying a worker joins its thread
}

THashThreads::TSlot& THashThreads::FreeSlot() {
  if (filling_ == nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    consumed_cv_.wait(lock, [&] {
      return std::all_of(workers_.begin(), workers_.end(), [&](const auto& worker) {
        return worker->consumed + slots_.size() > published_;
      });
    });
    filling_ = &slots_[published_ % slots_.size()];
    filling_->size = 0;
  }
  return *filling_;
}

void THashThreads::Publish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++published_;
  }
  filling_ = nullptr;
  published_cv_.notify_all();
}

void THashThreads::Append(const std::uint8_t* bytes, std::uint64_t count) {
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

std::vector<std::string> THashThreads::Finish() {
  if (filling_ != nullptr && filling_->size > 0) Publish();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  published_cv_.notify_all();
  for (const auto& worker : workers_) worker->Join();
  std::vector<std::string> hexes;
  for (const auto& worker : workers_) {
    if (worker->error) std::rethrow_exception(worker->error);
    hexes.push_back(worker->hex);
  }
  return hexes;
}

}  // namespace

std::unique_ptr<THasher::TRunner> HashOnThreads(std::vector<TStreamHash> hashes,
                                                const rtl::TThreadStarter& start) {
  return std::make_unique<THashThreads>(std::move(hashes), start);
}
