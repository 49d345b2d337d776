#include "output/ordered_workers.h"

TOrderedWorkers::TOrderedWorkers(unsigned threads, std::size_t slots, Work work,
                                 const rtl::TThreadStarter& start)
    : work_(std::move(work)), states_(slots, State::kFree), errors_(slots) {
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.push_back(start([this, i] { Run(i); }));
  } catch (...) {
    StopThreads();  // a thread still joinable at its end would end the process
    throw;
  }
}

TOrderedWorkers::~TOrderedWorkers() {
  StopThreads();
}

void TOrderedWorkers::StopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::size_t TOrderedWorkers::Acquire(const Retire& retire) {
  if (held_ == states_.size()) RetireOldest(retire);
  return (oldest_ + held_) % states_.size();
}

void TOrderedWorkers::Submit(std::size_t slot) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    states_[slot] = State::kQueued;
    queue_.push_back(slot);
  }
  queued_.notify_one();
  ++held_;
}

void TOrderedWorkers::Drain(const Retire& retire) {
  while (held_ != 0) RetireOldest(retire);
}

void TOrderedWorkers::RetireOldest(const Retire& retire) {
  const std::size_t slot = oldest_;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return states_[slot] == State::kDone; });
  }
  if (errors_[slot]) std::rethrow_exception(errors_[slot]);
  retire(slot);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    states_[slot] = State::kFree;
  }
  oldest_ = (slot + 1) % states_.size();
  --held_;
}

void TOrderedWorkers::Run(unsigned worker) {
  for (;;) {
    std::size_t slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      slot = queue_.front();
      queue_.pop_front();
    }
    try {
      work_(slot, worker);
    } catch (...) {
      errors_[slot] = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      states_[slot] = State::kDone;
    }
    done_.notify_all();
  }
}
