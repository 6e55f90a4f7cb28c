/*
 * Measures how far circles of charges stray from their starting shape during a run. The
 * constructor fixes the axes and each circle's radius, mean angular velocity and starting angles;
 * look() compares each later state with these and updates running extremes, first times and the
 * envelope. Looks with phases also carry the slips forward, which feed the wave amplitudes and
 * their growth fits. fate() and wave_growth() read out what the looks have gathered, so looks must
 * come first, in order of time.
 */
#include "forecast/watch.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "forecast/fate.hpp"

namespace forecast {

namespace {

constexpr double kTwoPi = 6.283185307179586;

snapshot::Vec3 position(const State& s, std::size_t k) { return {s.x[k], s.y[k], s.z[k]}; }
snapshot::Vec3 velocity(const State& s, std::size_t k) { return {s.vx[k], s.vy[k], s.vz[k]}; }

// A unit vector at right angles to `axis`.
snapshot::Vec3 across(snapshot::Vec3 axis) {
  // The cross product would vanish for a parallel helper, so x gives way to y once the axis lies
  // within about 26 degrees of x.
  snapshot::Vec3 other = std::fabs(axis.x) < 0.9 ? snapshot::Vec3{1.0, 0.0, 0.0} : snapshot::Vec3{0.0, 1.0, 0.0};
  return snapshot::unit(snapshot::cross(axis, other));
}

}  // namespace

Watch::Watch(const State& start, const snapshot::Diagnostics& d, double until, std::size_t bins)
    : axis_(d.frame.axis), until_(until) {
  // Particle 0 is taken as the central body. Positions and velocities are measured from it, so a
  // drift of the whole system does not count as departure.
  const snapshot::Vec3 body = position(start, 0), bodyVelocity = velocity(start, 0);
  e1_ = across(axis_);
  if (!d.circles.empty()) {
    snapshot::Vec3 first = snapshot::off_axis(position(start, d.circles[0].members[0]) - body, axis_);
    // Angles are counted from the first charge of the first circle; if that charge lies on the
    // axis, the arbitrary direction from across() stays.
    if (snapshot::norm(first) > 0.0) e1_ = snapshot::unit(first);
  }
  // Must be set before the loop below calls angle(). With the axis along z and e1_ along x this is
  // y, so angles grow in the sense of positive spin.
  e2_ = snapshot::cross(axis_, e1_);
  for (const snapshot::CircleReport& c : d.circles) {
    Circle circle;
    circle.members = c.members;
    circle.radius = c.radius;
    // The angular velocity about the axis, from the charges' own motion about the body.
    long double spin = 0.0L;
    for (std::size_t k : c.members) {
      snapshot::Vec3 r = position(start, k) - body;
      snapshot::Vec3 out = snapshot::off_axis(r, axis_);
      // One charge's angular velocity, (r x v) along the axis over its squared distance from the
      // axis: speed 2 along a circle of radius 4 gives 8 / 16 = 0.5.
      spin += snapshot::dot(snapshot::cross(r, velocity(start, k) - bodyVelocity), axis_) / snapshot::dot(out, out);
      circle.startAngle.push_back(angle(start, k));
    }
    circle.omega = static_cast<double>(spin / static_cast<long double>(c.members.size()));
    circle.slip.assign(c.members.size(), 0.0);
    circle.closest.assign(c.members.size(), std::numeric_limits<double>::infinity());
    circle.closestAt.assign(c.members.size(), 0.0);
    // Waves are followed only for a lone circle. Five charges get 3 slots, k = 0, 1, 2.
    if (d.circles.size() == 1 && c.members.size() >= 2 && c.members.size() <= kWavesLimit) {
      waves_.resize(c.members.size() / 2 + 1);
    }
    circles_.push_back(std::move(circle));
    CircleRecord record;
    // A negative time marks a level not yet reached.
    record.first.fill(-1.0);
    record.envelope.assign(bins, -1.0f);  // a bin no look fell into
    records_.push_back(std::move(record));
  }
  now_.resize(circles_.size());
  series_ = departure_series(circles_.size(), until, d.circles.empty() ? 0.0 : d.circles[0].period);
}

double Watch::angle(const State& s, std::size_t k) const {
  snapshot::Vec3 r = position(s, k) - position(s, 0);
  return std::atan2(snapshot::dot(r, e2_), snapshot::dot(r, e1_));
}

void Watch::look(const State& s, double t, bool phases) {
  const snapshot::Vec3 body = position(s, 0);
  for (std::size_t c = 0; c < circles_.size(); ++c) {
    Circle& circle = circles_[c];
    CircleNow now;
    // A look without phases keeps the last known slip instead of reporting zero.
    now.slip = now_[c].slip;
    if (phases) now.slip = 0.0;
    bool first = true;
    for (std::size_t i = 0; i < circle.members.size(); ++i) {
      const std::size_t k = circle.members[i];
      const snapshot::Vec3 r = position(s, k) - body;
      const double h = snapshot::dot(r, axis_);
      const double rr = snapshot::dot(r, r);
      // For a charge in the plane or near the axis, rounding can push the difference below zero,
      // hence the clamp before the root.
      const double rho = std::sqrt(std::max(rr - h * h, 0.0));
      if (rr < circle.closest[i] * circle.closest[i]) {
        circle.closest[i] = std::sqrt(rr);
        circle.closestAt[i] = t;
      }
      const double excursion = (rho - circle.radius) / circle.radius;
      const double height = std::fabs(h) / circle.radius;
      double departure = std::hypot(excursion, height);
      // std::max would drop a NaN here and hide a broken state; infinity passes through it and
      // reaches every level.
      if (std::isnan(departure)) departure = std::numeric_limits<double>::infinity();
      now.departure = std::max(now.departure, departure);
      // The first charge seeds both bounds, since starting from 0 would be wrong when all
      // excursions have one sign.
      now.low = first ? excursion : std::min(now.low, excursion);
      now.high = first ? excursion : std::max(now.high, excursion);
      now.height = std::max(now.height, height);
      first = false;
      if (phases) {
        double gained = angle(s, k) - circle.startAngle[i] - circle.omega * t;
        // The gained angle is known only up to whole turns, so the value nearest the last slip is
        // taken: from 3.1, a gain of -3.1 leads to 3.183, not back through zero. This holds while
        // a slip changes by less than half a turn between looks with phases.
        circle.slip[i] += std::remainder(gained - circle.slip[i], kTwoPi);
        now.slip = std::max(now.slip, std::fabs(circle.slip[i]));
      }
    }
    now_[c] = now;
    // waves_ is filled only when there is one circle, so this runs once per look, after that
    // circle's slips are up to date.
    if (phases && !waves_.empty()) look_at_waves(s, t);

    CircleRecord& record = records_[c];
    const bool start = t == 0.0;
    record.departure = std::max(record.departure, now.departure);
    record.low = start ? now.low : std::min(record.low, now.low);
    record.high = start ? now.high : std::max(record.high, now.high);
    record.height = std::max(record.height, now.height);
    record.slip = std::max(record.slip, now.slip);
    series_[c].add(t, now.departure);
    for (std::size_t l = 0; l < kLevels.size(); ++l) {
      // A level keeps its first time even if the departure falls back later; one look may reach
      // several levels.
      if (record.first[l] < 0.0 && now.departure >= kLevels[l]) record.first[l] = t;
    }
    if (!record.envelope.empty() && until_ > 0.0) {
      double at = t / until_ * static_cast<double>(record.envelope.size());
      // With 100 bins over a run of 10, t = 0.25 falls into bin 2, and t = 10, which would give
      // 100, goes into the last bin, 99.
      std::size_t bin = at >= static_cast<double>(record.envelope.size())
                            ? record.envelope.size() - 1
                            : static_cast<std::size_t>(std::max(at, 0.0));
      // The cap keeps an infinite departure within the range of float.
      float value = static_cast<float>(std::min(now.departure, 1e30));
      record.envelope[bin] = std::max(record.envelope[bin], value);
    }
  }
}

}  // namespace forecast

namespace forecast {

// Gathers the sums of a straight-line fit of log amplitude against time, counted from the first
// sample. The amplitude must be above zero.
void Watch::Fit::add(double t, double amplitude) {
  if (start < 0.0) start = t;
  const double u = t - start, y = std::log(amplitude);
  low = n == 0.0 ? y : std::min(low, y);
  high = n == 0.0 ? y : std::max(high, y);
  n += 1.0;
  st += u;
  sy += y;
  stt += u * u;
  sty += u * y;
}

double Watch::Fit::growth() const {
  const double spread = n * stt - st * st;
  // Gives -1, meaning no rate, for fewer than 8 samples, samples all at one time, or an amplitude
  // that has not varied by the factor kFitSpan.
  if (n < 8.0 || !(spread > 0.0) || high - low < std::log(kFitSpan)) return -1.0;
  // The least-squares slope: the points (0, 0), (1, 2), (2, 4) would give (3 * 10 - 3 * 6) / (3 *
  // 5 - 3 * 3) = 2. A shrinking wave counts as 0.
  return std::max(0.0, (n * sty - st * sy) / spread);
}

void Watch::look_at_waves(const State& s, double t) {
  if (wavesDone_) return;
  const Circle& circle = circles_[0];
  const snapshot::Vec3 body = position(s, 0);
  const std::size_t waves = waves_.size();
  // Sums over the charges of e^(-i k phi_j) times each displacement (radial, along, height).
  std::vector<std::complex<double>> sums(3 * waves);
  for (std::size_t i = 0; i < circle.members.size(); ++i) {
    const snapshot::Vec3 r = position(s, circle.members[i]) - body;
    const double h = snapshot::dot(r, axis_);
    const double rho = std::sqrt(std::max(snapshot::dot(r, r) - h * h, 0.0));
    // All three are fractions of the radius: a slip in radians is already the arc over the radius.
    const double along[3] = {(rho - circle.radius) / circle.radius, circle.slip[i], h / circle.radius};
    const std::complex<double> turn = std::polar(1.0, -circle.startAngle[i]);
    std::complex<double> e = 1.0;
    for (std::size_t k = 0; k < waves; ++k) {
      for (int c = 0; c < 3; ++c) sums[3 * k + c] += e * along[c];
      // Repeated multiplication steps e through the powers of turn, so each charge needs only one
      // sine and cosine.
      e *= turn;
    }
  }
  const double n = static_cast<double>(circle.members.size());
  std::vector<double> size(waves, 0.0);
  // Wave 0, the same displacement of every charge, does not compete. Index 1 exists because a
  // followed circle has at least 2 charges.
  std::size_t largest = 1;
  for (std::size_t k = 1; k < waves; ++k) {
    size[k] = std::sqrt(std::norm(sums[3 * k]) + std::norm(sums[3 * k + 1]) + std::norm(sums[3 * k + 2])) / n;
    if (size[k] > size[largest]) largest = k;
  }
  // Once the largest wave reaches kGrowthTo the fits are closed for good and that wave is kept as
  // the leading one. The negated test also stops on NaN.
  if (!(size[largest] < kGrowthTo)) {
    wavesDone_ = true;
    leading_ = largest;
    return;
  }
  for (std::size_t k = 1; k < waves; ++k) {
    // A wave no larger than the order of the largest one squared may be driven by it through
    // nonlinear terms, so it stays out of its own fit until it stands above that.
    if (size[k] >= kGrowthFrom && size[k] >= kOwnWave * size[largest] * size[largest]) waves_[k].add(t, size[k]);
  }
}

Fate Watch::fate(const State& end) const {
  Fate f;
  double largest = 0.0;
  for (const Circle& circle : circles_) largest = std::max(largest, circle.radius);
  const std::vector<bool> away = leaving(end, largest);
  for (std::size_t c = 0; c < circles_.size(); ++c) {
    const Circle& circle = circles_[c];
    CircleFate cf;
    for (std::size_t i = 0; i < circle.members.size(); ++i) {
      const double closest = circle.closest[i];
      // A closest distance still infinite means no look recorded one, and is passed over.
      if (std::isfinite(closest) && (cf.closest < 0.0 || closest < cf.closest)) {
        cf.closest = closest;
        cf.closestAt = circle.closestAt[i];
        cf.closestParticle = circle.members[i];
      }
      // Counts charges that ever came this near, not separate passes: each charge adds at most
      // one.
      if (closest < kClosePass * circle.radius) ++cf.closePasses;
      if (away[circle.members[i]]) {
        cf.ionised.push_back(circle.members[i]);
        f.ionised.push_back(circle.members[i]);
      } else {
        ++f.bound;
      }
    }
    std::sort(cf.ionised.begin(), cf.ionised.end());
    f.closePasses += cf.closePasses;
    // closestCircle counts from 1, with 0 for none, hence the index less 1. On a tie the earlier
    // circle stays.
    if (cf.closest >= 0.0 && (f.closestCircle == 0 || cf.closest < f.circles[f.closestCircle - 1].closest)) {
      f.closestCircle = c + 1;
    }
    f.circles.push_back(cf);
  }
  // The charges were appended circle by circle, so the joined list needs its own sort.
  std::sort(f.ionised.begin(), f.ionised.end());
  return f;
}

std::size_t WaveGrowth::fastest() const {
  std::size_t best = 0;
  for (std::size_t k = 1; k < growth.size(); ++k) {
    // Index 0 doubles as "none", since wave 0 is no candidate. Waves without a rate (-1) are
    // skipped, and the lower k wins a tie.
    if (growth[k] >= 0.0 && (best == 0 || growth[k] > growth[best])) best = k;
  }
  return best;
}

WaveGrowth Watch::wave_growth() const {
  WaveGrowth g;
  // Slot 0 is filled with -1 so that the index stays equal to k.
  for (std::size_t k = 0; k < waves_.size(); ++k) g.growth.push_back(k == 0 ? -1.0 : waves_[k].growth());
  if (leading_ < g.growth.size() && g.growth[leading_] >= 0.0) g.leading = leading_;
  return g;
}

}  // namespace forecast
