// The circle tables follow the counts read, down to counts that leave no circle or charge.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/phases.hpp"
#include "model/state.hpp"
#include "model/tables.hpp"

namespace {

struct TableCase {
  std::int32_t nC, nQ;
  std::int64_t circles, radii, phaseColumns;
};

TEST(CircleTables, SizedFromTheCounts) {
  const TableCase cases[] = {
      {2, 3, 2, 2, 3},     // the tables of the model, no more
      {1200, 2, 1200, 1200, 2},  // beyond any fixed capacity
      {0, 1, 0, 1, 1},     // the first radius is still formed and reported
      {3, -4, 3, 3, 1},    // every circle still gets its start phase
      {-5, -5, 0, 1, 1},   // a negative count never reaches a size
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nC << " x " << c.nQ);
    model::ModelState s;
    s.par.nC = c.nC;
    s.par.nQ = c.nQ;
    model::size_circle_tables(s);
    EXPECT_EQ(s.mC.size(), c.circles);
    EXPECT_EQ(s.W.size(), c.circles);
    EXPECT_EQ(s.om.size(), c.circles);
    EXPECT_EQ(s.R.size(), c.radii);
    EXPECT_EQ(s.phi.rows(), c.circles);
    EXPECT_EQ(s.phi.cols(), c.phaseColumns);
    EXPECT_EQ(s.A1.rows(), c.circles);
    EXPECT_EQ(s.A1.cols(), c.circles);
    // The phase stages reach every entry the counts name: an entry outside the table would
    // show only under the address checker, the last one set shows here.
    // Charges one radian apart: twoPi / nQC(I) = 1.
    s.twoPi = static_cast<double>(c.phaseColumns);
    for (std::int64_t I = 1; I <= c.circles; ++I) s.nQC(I) = static_cast<std::int32_t>(c.phaseColumns);
    model::start_pattern(s);
    model::spread_phases(s);
    if (c.circles > 0) {
      const double start = c.circles % 2 == 0 ? 0.5 : 0.0;
      EXPECT_EQ(s.phi(c.circles, c.phaseColumns), start + static_cast<double>(c.phaseColumns - 1));
    }
  }
}

}  // namespace
