// Jobs done on worker threads and handed back in the order they were given.
// The jobs live in a fixed ring of slots owned by the caller, so that memory
// stays bounded however long the stream: a slot is filled, submitted, done
// by a worker, then retired on the caller's thread before it is filled again.
#ifndef ZOLVANE_OUTPUT_ORDERED_WORKERS_H_
#define ZOLVANE_OUTPUT_ORDERED_WORKERS_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "rtl/threads.h"

class TOrderedWorkers {
 public:
  // Runs on a worker: the job in `slot`, with the worker's number (below
  // the thread count) for state that each thread keeps.
  using Work = std::function<void(std::size_t slot, unsigned worker)>;
  // Runs on the caller's thread, in submission order.
  using Retire = std::function<void(std::size_t slot)>;

  // Raises std::system_error when a thread cannot start, those started
  // stopped again.
  TOrderedWorkers(unsigned threads, std::size_t slots, Work work,
                  const rtl::TThreadStarter& start = rtl::StartThread);
  // Lets the jobs being done end, drops those not started, stops the threads.
  ~TOrderedWorkers();
  TOrderedWorkers(const TOrderedWorkers&) = delete;
  TOrderedWorkers& operator=(const TOrderedWorkers&) = delete;

  // The slot to fill next. When it still holds a job, waits for that job
  // (the oldest one given) and retires it first.
  std::size_t Acquire(const Retire& retire);
  // Hands the slot that Acquire gave to the workers.
  void Submit(std::size_t slot);
  // Waits for and retires every job given, in order. A job's exception is
  // raised here, or in Acquire, when its turn to be retired comes.
  void Drain(const Retire& retire);

 private:
  enum class State { kFree, kQueued, kDone };

  void StopThreads();
  void RetireOldest(const Retire& retire);
  void Run(unsigned worker);

  Work work_;
  std::vector<State> states_;
  std::vector<std::exception_ptr> errors_;
  std::deque<std::size_t> queue_;
  std::size_t oldest_ = 0;  // the slot retired next; Acquire gives the one after the held
  std::size_t held_ = 0;    // slots submitted and not yet retired
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
};

#endif  // ZOLVANE_OUTPUT_ORDERED_WORKERS_H_
