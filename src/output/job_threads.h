// Threads that take jobs, named by their slot, from one queue.
#ifndef ZOLVANE_OUTPUT_JOB_THREADS_H_
#define ZOLVANE_OUTPUT_JOB_THREADS_H_

#include <cstddef>
#include <functional>
#include <memory>

#include "output/ordered_workers.h"
#include "rtl/threads.h"

// `threads` threads doing `job` (which raises nothing), numbered from 0,
// for jobs in `slots` slots. Raises std::system_error when a thread cannot
// start, those started stopped again.
std::unique_ptr<TOrderedWorkers::TThreads> StartJobThreads(
    unsigned threads, std::size_t slots, std::function<void(std::size_t slot, unsigned worker)> job,
    const rtl::TThreadStarter& start);

#endif  // ZOLVANE_OUTPUT_JOB_THREADS_H_
