// The phase pattern and its spreading over the charges of every circle.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/phases.hpp"
#include "model_state.hpp"

namespace {

TEST(Phases, AlternatingStartPhases) {
  model::ModelState s = model_test::with_constants(model_test::parameters(3, 4));
  s.par.iPhs = 0;
  model::start_pattern(s);
  EXPECT_EQ(s.phi(1, 1), 0.0);
  EXPECT_EQ(s.phi(2, 1), s.dPhi / 2);
  EXPECT_EQ(s.phi(3, 1), 0.0);
}

TEST(Phases, EveryCircleStartsAtZeroWhenAskedTo) {
  {
    model::ModelState s = model_test::with_constants(model_test::parameters(4, 2));
    s.par.iPhs = 1;
    s.phi(2, 1) = 7.0;  // whatever was there before is replaced
    model::start_pattern(s);
    for (std::int64_t I = 1; I <= 4; ++I) EXPECT_EQ(s.phi(I, 1), 0.0) << I;
  }
  for (std::int32_t iPhs : {2, -1, 0}) {  // only 1 selects the zero pattern
    model::ModelState s = model_test::with_constants(model_test::parameters(2, 2));
    s.par.iPhs = iPhs;
    model::start_pattern(s);
    EXPECT_EQ(s.phi(2, 1), s.dPhi * 0.5) << iPhs;
  }
}

TEST(Phases, SpreadingAddsOneStepAfterTheOther) {
  model::ModelState s = model_test::with_constants(model_test::parameters(2, 1000));
  model::start_pattern(s);
  model::spread_phases(s);
  // The running sum carries the rounding of every step; a product (K - 1) * dPhi would not,
  // and the two part somewhere on a circle of 1000 charges.
  bool differs_from_product = false;
  for (std::int64_t I = 1; I <= 2; ++I) {
    double running = s.phi(I, 1);
    for (std::int64_t K = 2; K <= 1000; ++K) {
      running = running + s.dPhi;
      ASSERT_EQ(s.phi(I, K), running) << I << "," << K;
      if (running != s.phi(I, 1) + static_cast<double>(K - 1) * s.dPhi) differs_from_product = true;
    }
  }
  EXPECT_TRUE(differs_from_product);
  EXPECT_EQ(s.phi(2, 1), s.dPhi * 0.5);
}

TEST(Phases, OneChargePerCircleKeepsOnlyTheStartPhase) {
  model::ModelState s = model_test::with_constants(model_test::parameters(2, 1));
  model::start_pattern(s);
  model::spread_phases(s);
  EXPECT_EQ(s.phi.cols(), 1);
  EXPECT_EQ(s.phi(2, 1), s.dPhi * 0.5);
}

}  // namespace
