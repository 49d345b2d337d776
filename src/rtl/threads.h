// Starting threads through a function that the caller may replace, so that a
// thread that cannot start (std::thread raises std::system_error) can be
// staged: as root, the system's process limit does not hold.
#ifndef ZOLVANE_RTL_THREADS_H_
#define ZOLVANE_RTL_THREADS_H_

#include <functional>
#include <thread>

namespace rtl {

using TThreadStarter = std::function<std::thread(std::function<void()> body)>;

inline std::thread StartThread(std::function<void()> body) {
  return std::thread(std::move(body));
}

}  // namespace rtl

#endif  // ZOLVANE_RTL_THREADS_H_
