/*
 * Runs jobs on a fixed pool of threads. Queue marks a slot not done and pushes it; a worker pops
 * it, runs the job with its own index, marks the slot done and wakes the waiters. Wait blocks
 * until its slot is done. One mutex guards the queue, the done flags and `stopping_`.
 */
#include "output/job_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class TJobThreads : public TOrderedWorkers::TThreads {
 public:
  using Job = std::function<void(std::size_t slot, unsigned worker)>;

  TJobThreads(unsigned threads, std::size_t slots, Job job, const rtl::TThreadStarter& start)
      : job_(std::move(job)), done_(slots, false) {
    try {
      // `start` may throw after some threads are already running; those threads must be joined.
      for (unsigned i = 0; i < threads; ++i) threads_.push_back(start([this, i] { Run(i); }));
    } catch (...) {
      Stop();  // a thread still joinable at its end would end the process
      throw;
    }
  }
  // Lets the jobs being done end and drops those not started.
  ~TJobThreads() override { Stop(); }

  void Queue(std::size_t slot) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Clearing the flag lets a slot be queued again after it was done.
      done_[slot] = false;
      queue_.push_back(slot);
    }
    queued_.notify_one();
  }

  void Wait(std::size_t slot) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers spurious wakeups and a slot that finished before the wait began.
    done_cv_.wait(lock, [&] { return done_[slot]; });
  }

 private:
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Run(unsigned worker) {
    for (;;) {
      std::size_t slot;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Checking `stopping_` first drops slots that are still queued.
        if (stopping_) return;
        slot = queue_.front();
        queue_.pop_front();
      }
      // The job runs outside the lock, so workers run in parallel.
      job_(slot, worker);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[slot] = true;
      }
      // Waiters for different slots share one condition variable, so all of them are woken.
      done_cv_.notify_all();
    }
  }

  Job job_;
  // Bits of vector<bool> share words, so every access stays under `mutex_`.
  std::vector<bool> done_;
  std::deque<std::size_t> queue_;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable done_cv_;
  std::vector<std::thread> threads_;
};

}  // namespace

std::unique_ptr<TOrderedWorkers::TThreads> StartJobThreads(
    unsigned threads, std::size_t slots, std::function<void(std::size_t slot, unsigned worker)> job,
    const rtl::TThreadStarter& start) {
  return std::make_unique<TJobThreads>(threads, slots, std::move(job), start);
}
