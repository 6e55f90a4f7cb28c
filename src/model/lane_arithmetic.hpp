#pragma once
// The arithmetic of the coefficient terms, written once over a kind of lanes: one double (the
// reference loop, and circles taken one at a time), four doubles lane after lane in plain
// arithmetic, or four or eight doubles in vector registers (coefficient_lanes.cpp). A kind of
// lanes L gives a value type L::V and a mask type L::Mask, and the IEEE operations on them, each
// rounded once: add, sub, mul, div, sqrt, fnmadd (c - a*b) and fmsub (a*b - c).
//
// The term of charge K of circle I in row J is, with x = R(I) / R(J) and C the cosine of the
// phase difference, c = C * x and (1 - c) / (((x * x) + 1) - c * 2)^1.5. Its power 1.5 must be
// the correctly rounded one, and its division an IEEE division: the coefficients are written to
// the report to the last digit, and every way of forming them gives the same bits.
//
// The power, quick path: with s = sqrt(d) and the exact residual r = d - s*s (one fused
// multiply-add), sqrt(d) = s + r / (2 s) to 2^-104, and d = s*s + r, so that
//   d^1.5 = d s + d r / (2 s) = d s + r s / 2 + r^2 / (2 s)
// where the last part is below 2^-102 of the whole. So d^1.5 = hi + lo with hi = d s rounded,
// e = d s - hi exactly (a second fused multiply-add) and lo = e + r (s / 2), good to about
// 2^-102 of itself, and no division beyond the term's own. Where hi + lo lies within 2^-93 of
// itself from a midpoint between two doubles (the roundings of hi + lo +- 2^-93 hi differ), or
// d lies outside [2^-600, 2^600] where the parts could leave the normal range, the quick path is
// not sure, and the exact power (pow15) decides.
#include <cmath>
#include <cstdint>

#include "model/power.hpp"

// The steps of a term are inlined into the loop that calls them, whatever the compiler's depth
// of inlining: in the vector registers a step left out of line would hand every value through
// memory, and would run without the vector instructions of its caller.
#define RINGINIT_LANE_STEP [[gnu::always_inline]] inline

namespace model {

// Arguments of the power that the quick path takes: every intermediate value stays a normal
// double.
inline constexpr double kQuickLowest = 0x1p-600;
inline constexpr double kQuickHighest = 0x1p600;
// Half the width, relative to hi, of the interval that must round to one double for the quick
// power to be sure: far above the error of hi + lo.
inline constexpr double kSureMargin = 0x1p-93;

// cos(pi) is -1 exactly: the first charge of circle J is taken at the opposite side of the
// circle, where its term stays finite, and the term is then dropped.
inline constexpr double kCosPi = -1.0;

// One double.
struct OneLane {
  static constexpr int kWidth = 1;
  using V = double;
  using Mask = bool;
  static V same(double a) { return a; }
  static V load(const double* in) { return in[0]; }
  static V gather(const double* const* rows, std::int64_t k) { return rows[0][k]; }
  static void store(double* out, V a) { out[0] = a; }
  static Mask where(const bool* m) { return m[0]; }
  static Mask every() { return true; }
  static V add(V a, V b) { return a + b; }
  static V sub(V a, V b) { return a - b; }
  static V mul(V a, V b) { return a * b; }
  static V div(V a, V b) { return a / b; }
  static V sqrt(V a) { return std::sqrt(a); }
  static V fnmadd(V a, V b, V c) { return std::fma(-a, b, c); }
  static V fmsub(V a, V b, V c) { return std::fma(a, b, -c); }
  static V minus_twice(V a, V c) { return a - c * 2.0; }
  // Quiet comparisons: a NaN compares unequal without raising the invalid operation.
  static Mask equal(V a, V b) { return a == b; }
  static Mask at_least(V a, V b) { return std::isgreaterequal(a, b); }
  static Mask at_most(V a, V b) { return std::islessequal(a, b); }
  static Mask both(Mask a, Mask b) { return a && b; }
  static bool all(Mask m) { return m; }
  static bool lane(Mask m, int) { return m; }
  static V select(Mask m, V yes, V no) { return m ? yes : no; }
};

// Four doubles, one lane after the other.
struct PlainLanes {
  static constexpr int kWidth = 4;
  struct V {
    double l[4];
  };
  struct Mask {
    bool l[4];
  };
  // One operation of one double in every lane; the operation is a template argument, so that
  // it is called directly and inlined.
  template <auto op>
  static V each(V a, V b) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = op(a.l[i], b.l[i]);
    return r;
  }
  template <auto op>
  static V each(V a, V b, V c) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = op(a.l[i], b.l[i], c.l[i]);
    return r;
  }
  template <auto test>
  static Mask each_test(V a, V b) {
    Mask m;
    for (int i = 0; i < 4; ++i) m.l[i] = test(a.l[i], b.l[i]);
    return m;
  }
  static V same(double a) { return {{a, a, a, a}}; }
  static V load(const double* in) { return {{in[0], in[1], in[2], in[3]}}; }
  static V gather(const double* const* rows, std::int64_t k) {
    return {{rows[0][k], rows[1][k], rows[2][k], rows[3][k]}};
  }
  static void store(double* out, V a) {
    for (int i = 0; i < 4; ++i) out[i] = a.l[i];
  }
  static Mask where(const bool* m) { return {{m[0], m[1], m[2], m[3]}}; }
  static Mask every() { return {{true, true, true, true}}; }
  static V add(V a, V b) { return each<OneLane::add>(a, b); }
  static V sub(V a, V b) { return each<OneLane::sub>(a, b); }
  static V mul(V a, V b) { return each<OneLane::mul>(a, b); }
  static V div(V a, V b) { return each<OneLane::div>(a, b); }
  static V sqrt(V a) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = OneLane::sqrt(a.l[i]);
    return r;
  }
  static V fnmadd(V a, V b, V c) { return each<OneLane::fnmadd>(a, b, c); }
  static V fmsub(V a, V b, V c) { return each<OneLane::fmsub>(a, b, c); }
  static V minus_twice(V a, V c) { return each<OneLane::minus_twice>(a, c); }
  static Mask equal(V a, V b) { return each_test<OneLane::equal>(a, b); }
  static Mask at_least(V a, V b) { return each_test<OneLane::at_least>(a, b); }
  static Mask at_most(V a, V b) { return each_test<OneLane::at_most>(a, b); }
  static Mask both(Mask a, Mask b) {
    return {{a.l[0] && b.l[0], a.l[1] && b.l[1], a.l[2] && b.l[2], a.l[3] && b.l[3]}};
  }
  static bool all(Mask m) { return m.l[0] && m.l[1] && m.l[2] && m.l[3]; }
  static bool lane(Mask m, int i) { return m.l[i]; }
  static V select(Mask m, V yes, V no) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = m.l[i] ? yes.l[i] : no.l[i];
    return r;
  }
};

// d * sqrt(d) as hi + lo, good to about 2^-102 of itself, for d in [kQuickLowest, kQuickHighest].
template <typename L>
RINGINIT_LANE_STEP void pow15_parts(typename L::V d, typename L::V& hi, typename L::V& lo) {
  const auto s = L::sqrt(d);
  const auto r = L::fnmadd(s, s, d);
  hi = L::mul(d, s);
  const auto e = L::fmsub(d, s, hi);
  lo = L::add(e, L::mul(r, L::mul(s, L::same(0.5))));
}

// d^1.5 by the quick path, and in `sure` the lanes where it is the correctly rounded power.
template <typename L>
RINGINIT_LANE_STEP typename L::V pow15_quick(typename L::V d, typename L::Mask& sure) {
  typename L::V hi, lo;
  pow15_parts<L>(d, hi, lo);
  const auto margin = L::mul(hi, L::same(kSureMargin));
  sure = L::both(L::equal(L::add(hi, L::add(lo, margin)), L::add(hi, L::sub(lo, margin))),
                 L::both(L::at_least(d, L::same(kQuickLowest)), L::at_most(d, L::same(kQuickHighest))));
  return L::add(hi, lo);
}

// The quick power, gathering into `sure` the lanes where it is sure.
template <typename L>
struct QuickPower {
  typename L::Mask& sure;
  RINGINIT_LANE_STEP typename L::V operator()(typename L::V d) const {
    typename L::Mask termSure;
    const auto t = pow15_quick<L>(d, termSure);
    sure = L::both(sure, termSure);
    return t;
  }
};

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
