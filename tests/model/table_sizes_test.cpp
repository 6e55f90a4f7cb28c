// Every table of a run is made at once, and the count of its bytes that the memory check uses
// covers each of them: circle, phase and coefficient tables, the working tables of the threads
// and the particle tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/state.hpp"
#include "model/tables.hpp"

namespace {

template <typename T>
double bytes(const model::Table1<T>& t) {
  return static_cast<double>(t.size() + 1) * sizeof(T);
}
template <typename T>
double bytes(const model::Table2<T>& t) {
  return static_cast<double>(t.rows() * t.cols()) * sizeof(T);
}

double bytes_of_tables(const model::ModelState& s) {
  return bytes(s.mC) + bytes(s.R) + bytes(s.W) + bytes(s.om) + bytes(s.rC) + bytes(s.nQC) + bytes(s.qCC) + bytes(s.phi) + bytes(s.A1) +
         bytes(s.rowCosines) + bytes(s.mass) + bytes(s.chg) + bytes(s.rad) + bytes(s.pos) + bytes(s.vel) +
         bytes(s.pos2) + bytes(s.vel2) + bytes(s.xc) + bytes(s.vc);
}

TEST(TableSizes, EveryTableMadeAndCounted) {
  struct Case {
    std::int32_t nC, nQ;
    int threads;
  };
  const Case cases[] = {{2, 3, 0}, {2, 3, 2}, {300, 1, 1}, {7, 50, 3}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nC << " x " << c.nQ << " on " << c.threads << " threads");
    model::ModelState s;
    s.par.nC = c.nC;
    s.par.nQ = c.nQ;
    model::size_tables(s, c.threads);
    const std::int64_t particles = static_cast<std::int64_t>(c.nC) * c.nQ + 1;
    EXPECT_EQ(s.mass.size(), particles);
    EXPECT_EQ(s.vc.size(), particles);
    EXPECT_EQ(s.rC.size(), c.nC);
    EXPECT_EQ(s.A1.rows(), c.nC);
    EXPECT_EQ(s.rowCosines.rows(), c.threads);
    EXPECT_EQ(s.rowCosines.cols(), static_cast<std::int64_t>(c.nC) * c.nQ);
    // Beyond the tables the count holds only the plan of the fast sums, a few dozen bytes a circle.
    const double counted = model::table_bytes(s.par, c.threads);
    EXPECT_GE(counted, bytes_of_tables(s));
    EXPECT_LE(counted, bytes_of_tables(s) + 64.0 * c.nC);
  }
}

TEST(TableSizes, FreshTablesHoldZeros) {
  model::ModelState s;
  s.par.nC = 3;
  s.par.nQ = 4;
  model::size_tables(s, 1);
  s.A1(2, 3) = 5.0;
  s.pos(7) = {1.0, 2.0, 3.0};
  model::size_tables(s, 1);  // made anew: every entry zero again
  EXPECT_EQ(s.A1(2, 3), 0.0);
  EXPECT_EQ(s.pos(7)[2], 0.0);
  const model::ModelState copy = s;
  EXPECT_EQ(copy.phi(3, 4), 0.0);
  EXPECT_EQ(copy.rowCosines.cols(), 12);
}

}  // namespace
