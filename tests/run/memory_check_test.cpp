// The memory check: the tables of a model either fit, perhaps with fewer threads for the
// coefficient sums, or the model is refused for lack of memory.
#include <gtest/gtest.h>

#include <new>

#include "model/coefficients.hpp"
#include "model/tables.hpp"
#include "run/counts.hpp"

namespace {

TEST(MemoryCheck, FewerThreadsBeforeTheModelIsRefused) {
  model::Parameters p;
  p.nC = 100;
  p.nQ = 100000;
  model::Evaluation four;
  four.threads = 4;
  const double all = model::table_bytes(p, 4);
  const double one = model::table_bytes(p, 1);
  ASSERT_LT(one, all);

  EXPECT_EQ(run::fit_in_memory(p, four, all).threads, 4);
  EXPECT_EQ(run::fit_in_memory(p, four, model::table_bytes(p, 2)).threads, 2);
  EXPECT_EQ(run::fit_in_memory(p, four, one).threads, 1);
  EXPECT_THROW(run::fit_in_memory(p, four, one - 1.0), std::bad_alloc);

  // The reference loop has no working tables to give up.
  model::Evaluation reference;
  reference.reference = true;
  EXPECT_EQ(run::fit_in_memory(p, reference, model::table_bytes(p, 0)).threads, 0);
  EXPECT_THROW(run::fit_in_memory(p, reference, model::table_bytes(p, 0) - 1.0), std::bad_alloc);

  // The particle tables count: these counts need over a gigabyte for them alone.
  EXPECT_GT(model::table_bytes(p, 0), 1.6e9);
}

}  // namespace
