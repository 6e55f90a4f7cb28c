#include "forecast/motion.hpp"

#include <algorithm>
#include <cmath>

namespace forecast {

namespace {

// The swing is looked at in this many steps over the run (or up to its break-up): the largest
// departure in a window ending at each, for its rise.
constexpr std::size_t kWindows = 24;
// A step holds at least this many bins; a run of fewer bins is too short to tell a rise.
constexpr std::size_t kBinsPerWindow = 8;
// Going back from where the rise is clear, the rise is taken to begin where the swing stops
// falling by at least this factor from one step to the one before.
constexpr double kFalling = 1.05;
// Below this, a departure is taken as this (the logarithm needs a positive number).
constexpr double kTiny = 1e-30;

double log_of(double v) { return std::log(std::max(v, kTiny)); }

// Least squares of y over t: the slope, or 0 below two points.
struct Line {
  double n = 0.0, st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0, syy = 0.0, low = 0.0, high = 0.0;
  double t0 = 0.0, t1 = 0.0;
  void add(double t, double y) {
    if (n == 0.0) {
      low = high = y;
      t0 = t;
    }
    low = std::min(low, y);
    high = std::max(high, y);
    t1 = t;
    n += 1.0;
    st += t;
    sy += y;
    stt += t * t;
    sty += t * y;
    syy += y * y;
  }
  double slope() const {
    const double spread = n * stt - st * st;
    return n >= 2.0 && spread > 0.0 ? (n * sty - st * sy) / spread : 0.0;
  }
  double at_zero() const { return n > 0.0 ? (sy - slope() * st) / n : 0.0; }  // the line at t = 0
  // The mean square of the points' distances from the line.
  double residual() const { return n > 0.0 ? (syy - at_zero() * sy - slope() * sty) / n : 0.0; }
};

// The largest departure over the window of `length` bins that ends at every `step`-th bin after
// `from` up to `bins` (the last at `bins`): the swing's size as it went on, whatever its period.
struct Peaks {
  std::vector<double> t, peak;
  std::vector<std::size_t> end;  // the bin after the window
};

Peaks peaks_of(const DepartureSeries& s, std::size_t from, std::size_t bins, std::size_t length, std::size_t step) {
  Peaks p;
  for (std::size_t to = from + step; to < bins + step; to += step) {
    const std::size_t end = std::min(to, bins), begin = end > length ? end - length : 0;
    double peak = -1.0;
    for (std::size_t b = begin; b < end; ++b) peak = std::max(peak, static_cast<double>(s.high[b]));
    if (peak < 0.0) continue;  // no look fell into it
    p.t.push_back(static_cast<double>(end) * s.width);
    p.peak.push_back(peak);
    p.end.push_back(end);
  }
  return p;
}

struct Rise {
  bool steady = false;       // rose by kGrowingRise to the end, not slowing
  std::size_t firstBin = 0;  // where the rise began
  Line fit;
};

// Whether the swing rises to the end of the series' first `bins` bins as an exponential, and the
// exponential fitted to the rise; windows of at least `binsPerWindow` bins (a swing's period).
Rise rise_of(const DepartureSeries& s, std::size_t bins, std::size_t binsPerWindow) {
  Rise r;
  if (bins < kWindows * kBinsPerWindow) return r;
  const std::size_t length = std::max(binsPerWindow, bins / kWindows);
  const Peaks w = peaks_of(s, 0, bins, length, bins / kWindows);
  const std::size_t n = w.peak.size();
  if (n < 4) return r;
  const double top = w.peak.back();
  std::size_t start = n;
  for (std::size_t i = n - 1; i-- > 0;) {
    if (w.peak[i] * kGrowingRise <= top) {
      start = i;
      break;
    }
  }
  if (start == n) return r;  // it did not rise enough
  while (start > 0 && w.peak[start - 1] * kFalling < w.peak[start]) --start;
  const double floor = w.peak[start];
  r.firstBin = w.end[start];

  // Not slowing: the rate of the second half of the rise (in time) against the first half's,
  // over the swing's size at finer steps.
  const std::size_t step = std::max<std::size_t>(1, std::min(length / 4, (bins - r.firstBin) / 16));
  const Peaks rise = peaks_of(s, r.firstBin, bins, length, step);
  if (rise.peak.size() < 4) return r;
  const double middle = (rise.t.front() + rise.t.back()) / 2.0;
  Line first, second;
  for (std::size_t i = 0; i < rise.peak.size(); ++i) {
    (rise.t[i] <= middle ? first : second).add(rise.t[i], log_of(rise.peak[i]));
  }
  if (first.n < 2.0 || second.n < 2.0) return r;
  const double early = first.slope(), late = second.slope();
  if (!(late > 0.0) || (early > 0.0 && late < kSteadyRise * early)) return r;
  r.steady = true;

  // The exponential, fitted to the bins of the rise over its last kFitDecades below kLinearTop
  // and from at least kFitAbove over the floor it rose from. A rise that starts near the top
  // is fitted over all of it, to the swing's size less the part of the floor (the swing it rose
  // out of) that makes the rise most nearly an exponential.
  const double high = std::min(top, kLinearTop), low = std::max(floor * kFitAbove, high / kFitDecades);
  if (high >= low * kGrowingRise) {
    for (std::size_t b = r.firstBin; b < bins; ++b) {
      const double v = s.high[b];
      if (v >= low && v <= high) r.fit.add((static_cast<double>(b) + 0.5) * s.width, std::log(v));
    }
    return r;
  }
  double best = 0.0;
  for (double part : {0.0, 0.5, 0.8, 0.9, 1.0}) {
    Line fit;
    for (std::size_t i = 0; i < rise.peak.size(); ++i) {
      if (rise.peak[i] >= 1.5 * floor) fit.add(rise.t[i], std::log(rise.peak[i] - part * floor));
    }
    if (part == 0.0 || fit.residual() < best) {
      best = fit.residual();
      r.fit = fit;
    }
  }
  return r;
}

// The time between the swing's returns over the series' first `bins` bins: between its rises
// through 70 % of its range after falling through 30 %, on average; 0 with fewer than two.
double period_of(const DepartureSeries& s, std::size_t bins) {
  double lo = 0.0, hi = 0.0;
  bool any = false;
  for (std::size_t b = 0; b < bins; ++b) {
    const double v = s.high[b];
    if (v < 0.0) continue;
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
  if (!any || !(hi > lo)) return 0.0;
  const double up = lo + 0.7 * (hi - lo), down = lo + 0.3 * (hi - lo);
  bool armed = false;
  std::size_t returns = 0;
  double first = 0.0, last = 0.0;
  for (std::size_t b = 0; b < bins; ++b) {
    const double v = s.high[b];
    if (v < 0.0) continue;
    if (v <= down) {
      armed = true;
    } else if (armed && v >= up) {
      armed = false;
      last = (static_cast<double>(b) + 0.5) * s.width;
      if (returns++ == 0) first = last;
    }
  }
  return returns >= 2 ? (last - first) / static_cast<double>(returns - 1) : 0.0;
}

}  // namespace

void DepartureSeries::add(double t, double departure) {
  if (high.empty() || !(width > 0.0)) return;
  const double at = t / width;
  const std::size_t bin = at >= static_cast<double>(high.size()) ? high.size() - 1
                                                                  : static_cast<std::size_t>(std::max(at, 0.0));
  high[bin] = std::max(high[bin], static_cast<float>(std::min(departure, 1e30)));
}

std::vector<DepartureSeries> departure_series(std::size_t circles, double until, double period1) {
  std::size_t bins = kMotionBins;
  if (period1 > 0.0 && until / period1 * kMotionBinsPerOrbit > static_cast<double>(bins)) {
    bins = static_cast<std::size_t>(std::min(until / period1 * kMotionBinsPerOrbit, static_cast<double>(kMotionValues)));
  }
  if (circles > 0) bins = std::max<std::size_t>(std::min(bins, kMotionValues / circles), kWindows * kBinsPerWindow);
  DepartureSeries one;
  one.width = until > 0.0 ? until / static_cast<double>(bins) : 0.0;
  one.high.assign(bins, -1.0f);
  return std::vector<DepartureSeries>(circles, one);
}

CircleMotion motion_of(const DepartureSeries& s, double end, double brokenUpAt) {
  CircleMotion m;
  m.brokenUpAt = brokenUpAt;
  if (brokenUpAt >= 0.0) m.kind = Kind::brokenUp;
  if (!(s.width > 0.0) || s.high.empty()) return m;
  const double stop = brokenUpAt >= 0.0 ? brokenUpAt : end;
  const std::size_t bins = std::min(s.high.size(), static_cast<std::size_t>(std::max(stop / s.width, 0.0)) + 1);
  for (std::size_t b = 0; b < bins; ++b) m.swing = std::max(m.swing, static_cast<double>(s.high[b]));

  // The swing's period from the first half, before most growth; the windows the rise is told
  // from at least as long, so that a swing's return is not taken for a rise.
  const double early = period_of(s, std::max<std::size_t>(bins / 2, 1));
  const Rise r = rise_of(s, bins, static_cast<std::size_t>(std::ceil(early / s.width)));
  std::size_t bounded = bins;
  if (r.steady) {
    bounded = r.firstBin;
    const double growth = r.fit.slope();
    if (growth > 0.0 && r.fit.n >= 3.0) {
      m.growth = growth;
      m.growthFrom = r.fit.t0;
      m.growthTo = r.fit.t1;
      m.growthSpan = std::exp(r.fit.high - r.fit.low);
      m.growthSeed = std::exp(r.fit.at_zero());
      if (m.kind != Kind::brokenUp) m.kind = Kind::growing;
    }
  }
  m.swingPeriod = period_of(s, std::max<std::size_t>(bounded, 1));
  if (m.swingPeriod == 0.0) m.swingPeriod = early;  // a late rise hides the swing's returns
  return m;
}

}  // namespace forecast
