// Hashing and compressing run on threads of their own, or on the calling
// thread as the work is given, with the same bytes: where the platform has
// no threads (a build with ZOLVANE_THREADS off, such as the browser's), or
// when the caller asks.
#ifndef ZOLVANE_RTL_THREADS_H_
#define ZOLVANE_RTL_THREADS_H_

#ifdef ZOLVANE_THREADS
#include <algorithm>
#include <functional>
#include <thread>
#endif

namespace rtl {

#ifdef ZOLVANE_THREADS
// Threads start through a function that the caller may replace, so that a
// thread that cannot start (std::thread raises std::system_error) can be
// staged: as root, the system's process limit does not hold.
using TThreadStarter = std::function<std::thread(std::function<void()> body)>;

inline std::thread StartThread(std::function<void()> body) {
  return std::thread(std::move(body));
}
#endif

struct TThreading {
#ifdef ZOLVANE_THREADS
  // False: on the calling thread.
  bool threads = true;
  TThreadStarter start = StartThread;
#else
  static constexpr bool threads = false;
#endif
};

// The processors that threads may share out work between.
inline unsigned ProcessorCount() {
#ifdef ZOLVANE_THREADS
  return std::max(1u, std::thread::hardware_concurrency());
#else
  return 1;
#endif
}

}  // namespace rtl

#endif  // ZOLVANE_RTL_THREADS_H_
