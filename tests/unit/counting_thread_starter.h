// A thread starter for tests: it counts the threads started and those whose
// body has ended, and makes one of them fail to start.
#ifndef ZOLVANE_TESTS_UNIT_COUNTING_THREAD_STARTER_H_
#define ZOLVANE_TESTS_UNIT_COUNTING_THREAD_STARTER_H_

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>

#include "rtl/threads.h"

// Starts threads through std::thread, counting those whose body has ended;
// the one numbered `failing` (from 1) cannot start.
struct TCountingStarter {
  std::atomic<int> started{0};
  std::atomic<int> ended{0};
  int failing = 0;

  rtl::TThreadStarter Starter() {
    return [this](std::function<void()> body) {
      if (++started == failing) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::thread([this, body = std::move(body)] {
        body();
        ++ended;
      });
    };
  }
};

#endif  // ZOLVANE_TESTS_UNIT_COUNTING_THREAD_STARTER_H_
