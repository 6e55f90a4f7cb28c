// Rows handed out over threads: each row once, none after the last one needed, and a failure on
// any thread thrown on the calling thread once every thread has stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "model/row_scheduler.hpp"

namespace {

TEST(RowScheduler, EveryRowOnceOnTheThreadsAsked) {
  constexpr std::int64_t kRows = 2000;
  std::vector<std::atomic<int>> taken(kRows + 1);
  std::atomic<int> bad_worker{0};
  model::RowScheduler(kRows, 4).run([&](int worker, std::int64_t J) {
    if (worker < 0 || worker >= 4) ++bad_worker;
    ++taken[static_cast<std::size_t>(J)];
    return true;
  });
  EXPECT_EQ(bad_worker, 0);
  EXPECT_EQ(taken[0], 0);
  for (std::int64_t J = 1; J <= kRows; ++J) ASSERT_EQ(taken[static_cast<std::size_t>(J)], 1) << J;
}

TEST(RowScheduler, NoRowAfterTheLastOneNeeded) {
  // On one thread the rows go strictly in order: nothing after row 37.
  std::vector<std::int64_t> rows;
  model::RowScheduler(100, 1).run([&](int, std::int64_t J) {
    rows.push_back(J);
    return J != 37;
  });
  ASSERT_EQ(rows.size(), 37u);
  for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k], static_cast<std::int64_t>(k) + 1);

  // On several, every row up to it is done once; rows after it may have been handed out before
  // it was known, but not once every thread has seen it.
  std::vector<std::atomic<int>> taken(1001);
  model::RowScheduler(1000, 3).run([&](int, std::int64_t J) {
    ++taken[static_cast<std::size_t>(J)];
    return J != 400;
  });
  for (std::int64_t J = 1; J <= 400; ++J) ASSERT_EQ(taken[static_cast<std::size_t>(J)], 1) << J;
  int after = 0;
  for (std::int64_t J = 401; J <= 1000; ++J) after += taken[static_cast<std::size_t>(J)];
  EXPECT_LT(after, 600);
}

TEST(RowScheduler, NoRowsNothingToDo) {
  int calls = 0;
  model::RowScheduler(0, 3).run([&](int, std::int64_t) { return ++calls, true; });
  model::RowScheduler(-4, 1).run([&](int, std::int64_t) { return ++calls, true; });
  EXPECT_EQ(calls, 0);
}

// Memory running out on a helper thread, or any other failure on any thread, comes out of run()
// on the calling thread, after every thread has stopped taking rows.
TEST(RowScheduler, AFailureOnAnyThreadIsThrownOnTheCallerOnceAllHaveStopped) {
  for (const int failing : {0, 1}) {
    SCOPED_TRACE(failing == 0 ? "on the calling thread" : "on a helper thread");
    std::atomic<int> running{0};
    std::atomic<int> rows{0};
    auto task = [&](int worker, std::int64_t) {
      ++running;
      ++rows;
      if (worker == failing) {
        --running;
        throw std::bad_alloc();
      }
      // The other thread is slow, so that the failing one surely takes a row.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --running;
      return true;
    };
    EXPECT_THROW(model::RowScheduler(2000, 2).run(task), std::bad_alloc);
    EXPECT_EQ(running, 0);
    EXPECT_LT(rows, 1000);  // the handing out stopped at the failure
  }
  EXPECT_THROW(model::RowScheduler(10, 3).run([](int, std::int64_t J) -> bool {
                 if (J == 5) throw std::runtime_error("row 5");
                 return true;
               }),
               std::runtime_error);
}

}  // namespace
