// The fast coefficient sums against the reference loop: the same bits in A1, W and om, and the
// same unbound circle, whatever the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/coefficients.hpp"
#include "model_state.hpp"
#include "same_sums.hpp"

namespace {

void expect_fast_equals_reference(const model::ModelState& s) {
  model::Evaluation reference;
  reference.reference = true;
  const model_test::Balance want = model_test::balance(s, reference);
  for (int threads : {1, 2, 8}) {
    const std::string what = "nC " + std::to_string(s.par.nC) + " nQ " + std::to_string(s.par.nQ) + " threads " +
                             std::to_string(threads);
    model::Evaluation fast;
    fast.threads = threads;
    model_test::expect_same_bits(want, model_test::balance(s, fast), what);
  }
}

TEST(FastEvaluation, PatternModelsWithComputedRadii) {
  // Bound and unbound models, alternating and common start phases, circles in and out of
  // groups of four.
  const int models[][3] = {{1, 1, 0}, {1, 472, 0}, {2, 3, 0}, {2, 100, 1}, {3, 10, 0}, {4, 7, 1},
                           {5, 9, 0}, {9, 13, 1}, {40, 40, 0}, {13, 3, 0}};
  for (const auto& m : models) {
    model::Parameters p = model_test::parameters(m[0], m[1]);
    p.iPhs = m[2];
    expect_fast_equals_reference(model_test::ready_for_coefficients(p));
  }
}

TEST(FastEvaluation, RandomRadiiAndStartPhases) {
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 40; ++trial) {
    const int nC = 1 + static_cast<int>(gen() % 23);
    const int nQ = 1 + static_cast<int>(gen() % 17);
    model::Parameters p = model_test::parameters(nC, nQ);
    model::ModelState s = model_test::ready_for_coefficients(p);
    // Some circles share a start phase, some have their own; radii spread over decades.
    for (int I = 1; I <= nC; ++I) {
      s.phi(I, 1) = (gen() % 3 == 0) ? 0.25 : 6.283185307179586 * unit(gen);
      s.R(I) = std::exp(unit(gen) * 8.0 - 2.0) * (trial % 5 == 0 ? 1.0 : static_cast<double>(nC * nQ));
    }
    model::spread_phases(s);
    expect_fast_equals_reference(s);
  }
}

TEST(FastEvaluation, CirclesOfTheirOwnCountsChargesAndMasses) {
  std::mt19937_64 gen(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 30; ++trial) {
    const int nC = 1 + static_cast<int>(gen() % 19);
    std::vector<model_test::OwnCircle> circles;
    double charges = 0.0;
    for (int I = 1; I <= nC; ++I) {
      model_test::OwnCircle c;
      c.charges = 1 + static_cast<std::int32_t>(gen() % 12);
      c.charge = gen() % 4 == 0 ? -2.0 : -1.0;
      c.electronMasses = gen() % 3 == 0 ? 1.0 : 1.0 + 3.0 * unit(gen);
      c.R = std::exp(unit(gen) * 6.0 - 1.0);
      c.start = (gen() % 3 == 0) ? 0.0 : 6.283185307179586 * unit(gen);
      charges += c.charges * -c.charge;
      circles.push_back(c);
    }
    // Nuclei from a bare fraction of the circles' charge (unbound circles) to twice it.
    expect_fast_equals_reference(model_test::own_circles(circles, charges * (0.2 + 1.8 * unit(gen))));
  }
}

TEST(FastEvaluation, NearlyTouchingChargesAndCommonRadii) {
  // Radii a hair apart put the power's argument near zero and its rounding near midpoints.
  model::Parameters p = model_test::parameters(8, 6);
  model::ModelState s = model_test::ready_for_coefficients(p);
  for (int I = 1; I <= 8; ++I) {
    s.R(I) = 100.0 + std::ldexp(static_cast<double>(I), -40);
    s.phi(I, 1) = 0.01 * I;
  }
  model::spread_phases(s);
  expect_fast_equals_reference(s);
}

}  // namespace
