#pragma once
// The coefficients, periods and unbound circle of a model by one way of forming the sums, and
// the check that two ways give the same bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "model/coefficients.hpp"
#include "model/state.hpp"

namespace model_test {

struct Balance {
  model::ModelState state;
  std::optional<model::UnboundCircle> unbound;
};

inline Balance balance(const model::ModelState& start, const model::Evaluation& e) {
  Balance b{start, std::nullopt};
  b.unbound = model::coefficients_and_periods(b.state, e);
  return b;
}

inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A1, W and om of every circle up to the unbound one, and that circle with its net pull.
inline void expect_same_bits(const Balance& want, const Balance& got, const std::string& what) {
  ASSERT_EQ(want.unbound.has_value(), got.unbound.has_value()) << what;
  std::int64_t rows = want.state.par.nC;
  if (want.unbound) {
    EXPECT_EQ(want.unbound->J, got.unbound->J) << what;
    EXPECT_TRUE(same_bits(want.unbound->netPull, got.unbound->netPull)) << what;
    rows = want.unbound->J;
  }
  for (std::int64_t J = 1; J <= rows; ++J) {
    for (std::int64_t I = 1; I <= want.state.par.nC; ++I) {
      ASSERT_TRUE(same_bits(want.state.A1(J, I), got.state.A1(J, I)))
          << what << ": A1(" << J << "," << I << ") " << want.state.A1(J, I) << " vs " << got.state.A1(J, I);
    }
    EXPECT_TRUE(same_bits(want.state.W(J), got.state.W(J))) << what << ": W(" << J << ")";
    EXPECT_TRUE(same_bits(want.state.om(J), got.state.om(J))) << what << ": om(" << J << ")";
  }
}

}  // namespace model_test
