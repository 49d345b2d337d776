// Jobs done on worker threads, or on the calling thread where there are
// none, and handed back in the order they were given. The jobs live in a
// fixed ring of slots owned by the caller, so that memory stays bounded
// however long the stream: a slot is filled, submitted, done by a worker,
// then retired on the caller's thread before it is filled again.
#ifndef ZOLVANE_OUTPUT_ORDERED_WORKERS_H_
#define ZOLVANE_OUTPUT_ORDERED_WORKERS_H_

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/threads.h"

class TOrderedWorkers {
 public:
  // Runs on a worker: the job in `slot`, with the worker's number (below
  // the thread count) for state that each thread keeps.
  using Work = std::function<void(std::size_t slot, unsigned worker)>;
  // Runs on the caller's thread, in submission order.
  using Retire = std::function<void(std::size_t slot)>;

  // `threads` workers; without threads, each job is done as it is
  // submitted, by worker 0. Raises std::system_error when a thread cannot
  // start, those started stopped again.
  TOrderedWorkers(unsigned threads, std::size_t slots, Work work,
                  const rtl::TThreading& threading = {});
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

  // The threads that do the jobs, each as soon as one of them is free.
  class TThreads {
   public:
    virtual ~TThreads() = default;
    virtual void Queue(std::size_t slot) = 0;
    // Waits until the job queued in `slot` is done.
    virtual void Wait(std::size_t slot) = 0;
  };

 private:
  // The job in `slot`, its exception kept for when it is retired.
  void Do(std::size_t slot, unsigned worker);
  void RetireOldest(const Retire& retire);

  Work work_;
  std::vector<std::exception_ptr> errors_;
  std::size_t oldest_ = 0;  // the slot retired next; Acquire gives the one after the held
  std::size_t held_ = 0;    // slots submitted and not yet retired
  // Null without threads. Last: its threads stop before what they use goes.
  std::unique_ptr<TThreads> threads_;
};

#endif  // ZOLVANE_OUTPUT_ORDERED_WORKERS_H_
