#pragma once
// The power 1.5 of the coefficient terms, quick path, over a kind of lanes (lanes.hpp): with
// s = sqrt(d) and the exact residual r = d - s*s (one fused multiply-add), sqrt(d) = s + r / (2 s)
// to 2^-104, and d = s*s + r, so that
//   d^1.5 = d s + d r / (2 s) = d s + r s / 2 + r^2 / (2 s)
// where the last part is below 2^-102 of the whole. So d^1.5 = hi + lo with hi = d s rounded,
// e = d s - hi exactly (a second fused multiply-add) and lo = e + r (s / 2), good to about
// 2^-102 of itself, and no division beyond the term's own. Where hi + lo lies within 2^-93 of
// itself from a midpoint between two doubles (the roundings of hi + lo +- 2^-93 hi differ), or
// d lies outside [2^-600, 2^600] where the parts could leave the normal range, the quick path is
// not sure, and the exact power (pow15) decides.
#include "model/lanes.hpp"

namespace model {

// Arguments of the power that the quick path takes: every intermediate value stays a normal
// double.
inline constexpr double kQuickLowest = 0x1p-600;
inline constexpr double kQuickHighest = 0x1p600;
// Half the width, relative to hi, of the interval that must round to one double for the quick
// power to be sure: far above the error of hi + lo.
inline constexpr double kSureMargin = 0x1p-93;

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

}  // namespace model
