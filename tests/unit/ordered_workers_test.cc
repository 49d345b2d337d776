/*
 * Checks that TOrderedWorkers hands results back in the order the jobs were submitted, even when
 * the jobs end out of order. Acquire returns a slot to fill and takes the retire callback. Submit
 * starts the job in that slot, and Drain retires whatever is left. An error thrown by a job is
 * raised when that job's turn to retire comes.
 */
#include "output/ordered_workers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#ifdef ZOLVANE_THREADS
#include "counting_thread_starter.h"
#endif

namespace {

// Jobs of different lengths, so that they end out of order.
std::uint64_t Work(std::uint64_t input) {
  std::uint64_t value = input;
  // Inputs that are multiples of 7 do no rounds, and the others do up to 60000, so the jobs finish
  // out of order.
  for (std::uint64_t i = 0; i < (input % 7) * 10000; ++i) value = value * 3 + 1;
  return value;
}

TEST(OrderedWorkersTest, RetiresJobsInTheOrderGiven) {
  std::vector<std::uint64_t> inputs(3);
  std::vector<std::uint64_t> outputs(inputs.size());
  TOrderedWorkers workers(4, inputs.size(),
                          [&](std::size_t slot, unsigned) { outputs[slot] = Work(inputs[slot]); });
  std::vector<std::uint64_t> retired;
  const auto retire = [&](std::size_t slot) { retired.push_back(outputs[slot]); };
  // 100 jobs share 3 slots, so each slot is reused many times. Its output must be retired before
  // Acquire hands the slot out again, or retired would hold overwritten values.
  for (std::uint64_t job = 0; job < 100; ++job) {
    const std::size_t slot = workers.Acquire(retire);
    inputs[slot] = job;
    workers.Submit(slot);
  }
  workers.Drain(retire);
  ASSERT_EQ(retired.size(), 100u);
  for (std::uint64_t job = 0; job < 100; ++job) EXPECT_EQ(retired[job], Work(job));
}

TEST(OrderedWorkersTest, RaisesAJobsErrorWhenItsTurnComes) {
  std::vector<int> inputs(2);
  TOrderedWorkers workers(2, inputs.size(), [&](std::size_t slot, unsigned) {
    if (inputs[slot] == 3) throw std::runtime_error("job 3");
  });
  std::vector<int> retired;
  const auto retire = [&](std::size_t slot) { retired.push_back(inputs[slot]); };
  EXPECT_THROW(
      {
        for (int job = 0; job < 10; ++job) {
          const std::size_t slot = workers.Acquire(retire);
          inputs[slot] = job;
          workers.Submit(slot);
        }
        workers.Drain(retire);
      },
      std::runtime_error);
  // Job 3's error surfaces only after jobs 0 to 2 are retired, and no later job is retired.
  EXPECT_EQ(retired, (std::vector<int>{0, 1, 2}));
}

#ifdef ZOLVANE_THREADS
TEST(OrderedWorkersTest, AThreadThatCannotStartIsAnErrorAndTheOthersEnd) {
  TCountingStarter threads;
  threads.failing = 3;
  // With failing set to 3, the constructor throws std::system_error, and the test expects the two
  // threads that started to have ended.
  EXPECT_THROW(TOrderedWorkers(
                   4, 2, [](std::size_t, unsigned) {}, rtl::TThreading{true, threads.Starter()}),
               std::system_error);
  EXPECT_EQ(threads.ended, 2);
}
#endif

}  // namespace
