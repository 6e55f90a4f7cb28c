#pragma once
// The arithmetic of the coefficient terms, written once over a kind of lanes (lanes.hpp).
//
// The term of charge K of circle I in row J is, with x = R(I) / R(J) and C the cosine of the
// phase difference, c = C * x and (1 - c) / (((x * x) + 1) - c * 2)^1.5. Its power 1.5 must be
// the correctly rounded one, and its division an IEEE division: the coefficients are written to
// the report to the last digit, and every way of forming them gives the same bits. Every lane
// takes the quick power first (quick_power.hpp); where it is not sure, the exact one decides.
#include <cstdint>

#include "model/lanes.hpp"
#include "model/power.hpp"
#include "model/quick_power.hpp"

namespace model {

// cos(pi) is -1 exactly: the first charge of circle J is taken at the opposite side of the
// circle, where its term stays finite, and the term is then dropped.
inline constexpr double kCosPi = -1.0;

// One term, c = C * x and (1 - c) / (power(xx1 - c * 2)), where xx1 = (x * x) + 1 and power
// is the power 1.5 of the caller's choice.
template <typename L, typename Power>
RINGINIT_LANE_STEP typename L::V coefficient_term(typename L::V C, typename L::V x, typename L::V xx1,
                                                  Power power) {
  const auto c = L::mul(C, x);
  return L::div(L::sub(L::same(1.0), c), power(L::minus_twice(xx1, c)));
}

// A1(J,I) of one circle I of row J, with RI = R(I), RJ = R(J), cos[K - 1] the cosine of the
// phase difference of its charge K, and `self` when I = J (the first charge of circle J is then
// taken at the opposite side of the circle, where the term stays finite, and dropped): the terms
// of K = 1 .. nQ summed in order, each with the correctly rounded power.
inline double one_circle(double RI, double RJ, const double* cos, std::int64_t nQ, bool self) {
  const double x = RI / RJ;
  const double xx1 = (x * x) + 1.0;
  double A = 0.0;
  for (std::int64_t k = 0; k < nQ; ++k) {
    double f = coefficient_term<OneLane>(k == 0 && self ? kCosPi : cos[k], x, xx1, pow15);
    if (k == 0 && self) f = 0.0;
    A = A + f;
  }
  return A;
}

// The same for the L::kWidth circles of the lanes side by side: lane l is circle I with RI[l],
// cos[l] and self[l], and its coefficient goes to out[l]. Every lane takes the quick power; a
// circle whose lane was not sure of one of its terms is formed again by one_circle.
template <typename L>
RINGINIT_LANE_STEP void lanes_of_circles(const double* RI, double RJ, const double* const* cos, std::int64_t nQ,
                                          const bool* self, double* out) {
  const auto x = L::div(L::load(RI), L::same(RJ));
  const auto xx1 = L::add(L::mul(x, x), L::same(1.0));
  bool shared = true, anySelf = false;
  for (int l = 0; l < L::kWidth; ++l) {
    shared = shared && cos[l] == cos[0];
    anySelf = anySelf || self[l];
  }
  const auto selfLanes = L::where(self);
  auto sure = L::every();
  const QuickPower<L> quick{sure};
  auto A = L::same(0.0);
  for (std::int64_t k = 0; k < nQ; ++k) {
    auto C = shared ? L::same(cos[0][k]) : L::gather(cos, k);
    if (k == 0 && anySelf) C = L::select(selfLanes, L::same(kCosPi), C);
    auto f = coefficient_term<L>(C, x, xx1, quick);
    if (k == 0 && anySelf) f = L::select(selfLanes, L::same(0.0), f);
    A = L::add(A, f);
  }
  L::store(out, A);
  if (L::all(sure)) return;
  for (int l = 0; l < L::kWidth; ++l) {
    if (!L::lane(sure, l)) out[l] = one_circle(RI[l], RJ, cos[l], nQ, self[l]);
  }
}

}  // namespace model
