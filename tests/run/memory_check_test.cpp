// The memory check: a run of a model either fits, perhaps with fewer threads for the
// coefficient sums, or the model is refused for lack of memory. What a run takes is its tables
// and, beside them, the program itself, the threads' stacks and the buffers of its records.
#include <gtest/gtest.h>

#include <new>

#include "model/coefficients.hpp"
#include "model/row_scheduler.hpp"
#include "model/tables.hpp"
#include "run/counts.hpp"

namespace {

TEST(MemoryCheck, FewerThreadsBeforeTheModelIsRefused) {
  model::Parameters p;
  p.nC = 100;
  p.nQ = 100000;
  model::Evaluation four;
  four.threads = 4;
  const double all = run::run_bytes(p, 4);
  const double one = run::run_bytes(p, 1);
  ASSERT_LT(one, all);

  EXPECT_EQ(run::fit_in_memory(p, four, all).threads, 4);
  EXPECT_EQ(run::fit_in_memory(p, four, run::run_bytes(p, 2)).threads, 2);
  EXPECT_EQ(run::fit_in_memory(p, four, one).threads, 1);
  EXPECT_THROW(run::fit_in_memory(p, four, one - 1.0), std::bad_alloc);

  // The reference loop has no working tables to give up.
  model::Evaluation reference;
  reference.reference = true;
  EXPECT_EQ(run::fit_in_memory(p, reference, run::run_bytes(p, 0)).threads, 0);
  EXPECT_THROW(run::fit_in_memory(p, reference, run::run_bytes(p, 0) - 1.0), std::bad_alloc);

  // The particle tables count: these counts need over a gigabyte for them alone.
  EXPECT_GT(model::table_bytes(p, 0), 1.6e9);
}

// Beyond the tables, a run counts each thread's stack and a fixed part for the program and its
// buffers, whatever the counts: a small model's tables are a few kilobytes, its run megabytes.
TEST(MemoryCheck, TheRunCountsMoreThanItsTables) {
  model::Parameters p;
  p.nC = 2;
  p.nQ = 3;
  for (int threads : {0, 1, 2, 8}) {
    const double beyond = run::run_bytes(p, threads) - model::table_bytes(p, threads);
    EXPECT_GT(beyond, 1.0e6) << threads;
    if (threads >= 1) {
      EXPECT_GT(run::run_bytes(p, threads + 1) - run::run_bytes(p, threads),
                static_cast<double>(model::RowScheduler::kStackBytes))
          << threads;
    }
  }
}

}  // namespace
