#pragma once
// The kind of each circle's motion over a forecast, told from its departure (watch.hpp) as the
// run went on:
//
//   broken up  its departure reached kBrokenUp, 10 % of its radius;
//   growing    short of that, its swing rose by at least kGrowingRise up to the end of the run,
//              and rose as an exponential does: not slowing (the rate of the second half of the
//              rise at least kSteadyRise of the first half's). Its rate is fitted to the rise;
//   bounded    neither: the swing stays within a size, reported with its largest value and
//              the time between its returns, its period, when the run saw at least two.
//
// A swing driven from the start (circles turning at different rates pull each other to and fro)
// rises at once and then stops rising, or rises more and more slowly; an instability grows out
// of whatever breaks the symmetry at the same rate decade after decade. Such growth is seeded: a
// seed e times larger reaches each level 1 / rate earlier, so the times it gives carry the
// precision the seed allows, ln 10 / rate per decade of seed.
//
// The departure is kept as its largest value in each of the run's equal time bins: at least
// kMotionBins over the run, kMotionBinsPerOrbit per orbit of circle 1, at most kMotionValues over
// all circles.
#include <cstddef>
#include <vector>

#include "forecast/records.hpp"

namespace forecast {

// The least rise of the swing, to its value at the end of the run, that counts as growth.
inline constexpr double kGrowingRise = 4.0;
// Growth that is slowing by more than this (the second half's rate against the first half's) is
// a swing settling, not an exponential.
inline constexpr double kSteadyRise = 0.75;
// The exponential is fitted over the last kFitDecades of its rise up to kLinearTop, where the
// departure stops being small, and from at least kFitAbove over the floor it rose from (a
// swing, or the integration's own breathing). Of several waves growing together the fastest
// leads by then.
inline constexpr double kFitAbove = 10.0;
inline constexpr double kFitDecades = 1e4;
inline constexpr double kLinearTop = 1e-2;
// The series: bins per orbit of circle 1, the least over the run, and the most values kept.
inline constexpr double kMotionBinsPerOrbit = 256.0;
inline constexpr std::size_t kMotionBins = 2048;
inline constexpr std::size_t kMotionValues = std::size_t{1} << 22;

// A circle's departure over the run: the largest in each bin of `width` tU from t = 0; below 0
// in a bin no look fell into. The watch keeps one per circle.
struct DepartureSeries {
  double width = 0.0;
  std::vector<float> high;
  void add(double t, double departure);
};

// The motion of a circle whose departure `s` is known up to `end` [tU], and first reached
// kBrokenUp at `brokenUpAt` (-1: never).
CircleMotion motion_of(const DepartureSeries& s, double end, double brokenUpAt);

// The series of `circles` circles over a run of `until` tU whose circle 1 turns in `period1` tU.
std::vector<DepartureSeries> departure_series(std::size_t circles, double until, double period1);

}  // namespace forecast
