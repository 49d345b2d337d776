/*
 * Runs jobs in a ring of slots and retires them on the caller's thread in the order given. Acquire
 * returns the slot after the held ones, Submit queues that slot on the threads or runs it at once,
 * and RetireOldest waits for the oldest slot, raises its stored exception, then hands the slot to
 * the retire callback.
 */
#include "output/ordered_workers.h"

#ifdef ZOLVANE_THREADS
#include "output/job_threads.h"
#endif

TOrderedWorkers::TOrderedWorkers([[maybe_unused]] unsigned threads, std::size_t slots, Work work,
                                 [[maybe_unused]] const rtl::TThreading& threading)
    : work_(std::move(work)), errors_(slots) {
#ifdef ZOLVANE_THREADS
  if (threading.threads) {
    threads_ = StartJobThreads(
        threads, slots, [this](std::size_t slot, unsigned worker) { Do(slot, worker); },
        threading.start);
  }
#endif
}

TOrderedWorkers::~TOrderedWorkers() = default;

std::size_t TOrderedWorkers::Acquire(const Retire& retire) {
  // A full ring frees its oldest slot first: with 4 slots, oldest_ 1 and held_ 4, slot 1 is
  // retired and (2+3)%4 = 1 is returned.
  if (held_ == errors_.size()) RetireOldest(retire);
  return (oldest_ + held_) % errors_.size();
}

void TOrderedWorkers::Submit(std::size_t slot) {
  if (threads_) {
    threads_->Queue(slot);
  } else {
    Do(slot, 0);
  }
  ++held_;
}

void TOrderedWorkers::Drain(const Retire& retire) {
  while (held_ != 0) RetireOldest(retire);
}

void TOrderedWorkers::Do(std::size_t slot, unsigned worker) {
  try {
    work_(slot, worker);
  } catch (...) {
    errors_[slot] = std::current_exception();
  }
}

void TOrderedWorkers::RetireOldest(const Retire& retire) {
  const std::size_t slot = oldest_;
  if (threads_) threads_->Wait(slot);
  if (errors_[slot]) std::rethrow_exception(errors_[slot]);
  retire(slot);
  oldest_ = (slot + 1) % errors_.size();
  --held_;
}
