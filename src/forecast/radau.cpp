#include "forecast/radau.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace forecast {

namespace {

constexpr std::size_t kTerms = 7;

// h0 = 0 and the Gauss-Radau spacings of [0, 1], as Everhart gives them.
constexpr double kSpacing[kTerms + 1] = {0.0,
                                         0.0562625605369221464656521910318,
                                         0.180240691736892364987579942780,
                                         0.352624717113169637373907769648,
                                         0.547153626330555383001448554766,
                                         0.734210177215410531523210605558,
                                         0.885320946839095768090359771030,
                                         0.977520613561287501891174488626};

// The b settle when their last change is below this share of the largest acceleration; a step
// iterates at most kMostPasses times.
constexpr double kSettled = 1e-16;
constexpr int kMostPasses = 12;
// A step at most this many times longer than the last; one whose estimate asks for less than
// its inverse is taken again.
constexpr double kGrowth = 4.0;

// The method's coefficients, worked out once from the spacings.
struct Coefficients {
  // c[m][j]: tau^j's coefficient in P_m = tau (tau - h1) ... (tau - h_{m-1}), m, j = 1 .. 7, so
  // that b_j = sum over m >= j of c[m][j] g_m.
  double c[kTerms + 1][kTerms + 1] = {};
  // d[j][m]: P_m's coefficient in tau^j, so that g_m = sum over j >= m of d[j][m] b_j.
  double d[kTerms + 1][kTerms + 1] = {};
  // r[m][k] = 1 / (h_m - h_k), k < m: the divided differences.
  double r[kTerms + 1][kTerms + 1] = {};
  // binomial[k][j] = k! / (j! (k - j)!): a polynomial in tau shifted to start at tau = 1.
  double binomial[kTerms + 1][kTerms + 1] = {};

  Coefficients() {
    long double p[kTerms + 1][kTerms + 2] = {};  // p[m]: the coefficients of P_m by power
    p[1][1] = 1.0L;
    for (std::size_t m = 1; m < kTerms; ++m) {
      for (std::size_t j = 1; j <= m + 1; ++j) p[m + 1][j] = p[m][j - 1] - kSpacing[m] * p[m][j];
    }
    long double inverse[kTerms + 1][kTerms + 1] = {};
    for (std::size_t j = 1; j <= kTerms; ++j) {
      inverse[j][j] = 1.0L;
      for (std::size_t m = 1; m < j; ++m) {
        long double s = 0.0L;
        for (std::size_t i = m; i < j; ++i) s += p[j][i] * inverse[i][m];
        inverse[j][m] = -s;
      }
    }
    for (std::size_t m = 1; m <= kTerms; ++m) {
      for (std::size_t j = 1; j <= kTerms; ++j) {
        c[m][j] = static_cast<double>(p[m][j]);
        d[j][m] = static_cast<double>(inverse[j][m]);
      }
      for (std::size_t k = 0; k < m; ++k) r[m][k] = static_cast<double>(1.0L / (kSpacing[m] - kSpacing[k]));
    }
    for (std::size_t k = 0; k <= kTerms; ++k) {
      binomial[k][0] = 1.0;
      for (std::size_t j = 1; j <= k; ++j)
        binomial[k][j] = binomial[k][j - 1] * static_cast<double>(k - j + 1) / static_cast<double>(j);
    }
  }
};

const Coefficients& coefficients() {
  static const Coefficients kC;
  return kC;
}

double* coordinate(State& s, std::size_t c) { return c == 0 ? s.x.data() : c == 1 ? s.y.data() : s.z.data(); }
double* velocity(State& s, std::size_t c) { return c == 0 ? s.vx.data() : c == 1 ? s.vy.data() : s.vz.data(); }

// x += dx with the rounding of each sum carried in `carry` (Kahan's compensated sum).
inline void add(double& x, double& carry, double dx) {
  const double y = dx - carry;
  const double t = x + y;
  carry = (t - x) - y;
  x = t;
}

double largest_magnitude(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace

Radau::Radau(State start, Team& team, Lanes lanes, double firstStep, double tolerance, double shortest, double longest)
    : s_(std::move(start)),
      at_(s_),
      forces_(s_.size(), team, lanes),
      tolerance_(tolerance),
      shortest_(shortest),
      longest_(longest),
      n3_(3 * s_.size()),
      proposed_(firstStep),
      predictedFor_(firstStep) {
  coefficients();
  inverseMass_ = inverse_masses(s_);
  a_.assign(n3_, 0.0);
  dx_.assign(n3_, 0.0);
  lastX_.assign(n3_, 0.0);
  lastV_.assign(n3_, 0.0);
  dv_.assign(n3_, 0.0);
  for (Terms* t : {&b_, &g_, &e_}) {
    for (std::vector<double>& v : *t) v.assign(n3_, 0.0);
  }
  potential_ = accelerations(s_, a0_, true);
}

double Radau::accelerations(const State& at, std::vector<double>& a, bool energy) {
  const double potential = forces_.evaluate(at, fx_, fy_, fz_, energy);
  ++evaluations_;
  const std::size_t n = s_.size();
  a.resize(n3_);
  for (std::size_t k = 0; k < n; ++k) {
    a[k] = fx_[k] * inverseMass_[k];
    a[n + k] = fy_[k] * inverseMass_[k];
    a[2 * n + k] = fz_[k] * inverseMass_[k];
  }
  return potential;
}

double Radau::iterate(double h) {
  const Coefficients& k = coefficients();
  const std::size_t n = s_.size();
  // The g of the b predicted (or left by a rejected try).
  for (std::size_t m = 1; m <= kTerms; ++m) {
    std::vector<double>& g = g_[m - 1];
    for (std::size_t i = 0; i < n3_; ++i) {
      double s = 0.0;
      for (std::size_t j = m; j <= kTerms; ++j) s += k.d[j][m] * b_[j - 1][i];
      g[i] = s;
    }
  }
  double largest = largest_magnitude(a0_);
  double last = std::numeric_limits<double>::infinity();
  for (int pass = 0; pass < kMostPasses; ++pass) {
    double change = 0.0;
    for (std::size_t m = 1; m <= kTerms; ++m) {
      const double t = kSpacing[m];
      for (std::size_t c = 0; c < 3; ++c) {
        const double* x = coordinate(s_, c);
        const double* v = velocity(s_, c);
        double* to = coordinate(at_, c);
        for (std::size_t p = 0; p < n; ++p) {
          const std::size_t i = c * n + p;
          const double series =
              a0_[i] / 2.0 +
              t * (b_[0][i] / 6.0 +
                   t * (b_[1][i] / 12.0 +
                        t * (b_[2][i] / 20.0 +
                             t * (b_[3][i] / 30.0 +
                                  t * (b_[4][i] / 42.0 + t * (b_[5][i] / 56.0 + t * b_[6][i] / 72.0))))));
          to[p] = x[p] + t * h * (v[p] + t * h * series);
        }
      }
      accelerations(at_, a_, false);
      largest = std::max(largest, largest_magnitude(a_));
      std::vector<double>& g = g_[m - 1];
      for (std::size_t i = 0; i < n3_; ++i) {
        double d = (a_[i] - a0_[i]) * k.r[m][0];
        for (std::size_t j = 1; j < m; ++j) d = (d - g_[j - 1][i]) * k.r[m][j];
        const double delta = d - g[i];
        g[i] = d;
        for (std::size_t j = 1; j <= m; ++j) b_[j - 1][i] += k.c[m][j] * delta;
        if (m == kTerms) change = std::max(change, std::fabs(delta));
      }
    }
    const double settled = largest > 0.0 ? change / largest : change;
    // Settled, or no longer settling: the changes are then the rounding's.
    if (settled < kSettled || (pass >= 2 && settled >= last)) break;
    last = settled;
  }
  return largest;
}

void Radau::accept(double h, double next) {
  const std::size_t n = s_.size();
  lastH_ = h;
  lastA0_ = a0_;
  lastB_ = b_;
  for (std::size_t c = 0; c < 3; ++c) {
    std::copy(coordinate(s_, c), coordinate(s_, c) + n, lastX_.begin() + static_cast<std::ptrdiff_t>(c * n));
    std::copy(velocity(s_, c), velocity(s_, c) + n, lastV_.begin() + static_cast<std::ptrdiff_t>(c * n));
  }
  for (std::size_t c = 0; c < 3; ++c) {
    double* x = coordinate(s_, c);
    double* v = velocity(s_, c);
    for (std::size_t p = 0; p < n; ++p) {
      const std::size_t i = c * n + p;
      const double dv = a0_[i] + b_[0][i] / 2.0 + b_[1][i] / 3.0 + b_[2][i] / 4.0 + b_[3][i] / 5.0 + b_[4][i] / 6.0 +
                        b_[5][i] / 7.0 + b_[6][i] / 8.0;
      const double dx = a0_[i] / 2.0 + b_[0][i] / 6.0 + b_[1][i] / 12.0 + b_[2][i] / 20.0 + b_[3][i] / 30.0 +
                        b_[4][i] / 42.0 + b_[5][i] / 56.0 + b_[6][i] / 72.0;
      add(x[p], dx_[i], h * v[p] + h * h * dx);
      add(v[p], dv_[i], h * dv);
    }
  }
  potential_ = accelerations(s_, a0_, true);
  if (next > kGrowth * h) {
    // A short step (cut to end on a time) says too little of a step this much longer: its
    // polynomial's higher terms are rounding, which the prediction would magnify by (next / h)^7.
    for (Terms* t : {&b_, &e_}) {
      for (std::vector<double>& v : *t) std::fill(v.begin(), v.end(), 0.0);
    }
    predicted_ = false;
  } else {
    predict(next / h);
  }
  predictedFor_ = next;
}

// The b of the next step, of length q times this one's: this step's polynomial continued past
// its end, a(1 + q sigma), in powers of sigma, with the correction the last prediction needed.
void Radau::predict(double q) {
  const Coefficients& k = coefficients();
  for (std::size_t i = 0; i < n3_; ++i) {
    double qj = 1.0;
    for (std::size_t j = 1; j <= kTerms; ++j) {
      qj *= q;
      double s = 0.0;
      for (std::size_t m = j; m <= kTerms; ++m) s += k.binomial[m][j] * b_[m - 1][i];
      const double e = qj * s;
      const double correction = predicted_ ? b_[j - 1][i] - e_[j - 1][i] : 0.0;
      e_[j - 1][i] = e;
      // b_[j - 1] is read again for the next j only through terms m >= j + 1, not yet changed.
      b_[j - 1][i] = e + correction;
    }
  }
  predicted_ = true;
}

// The b and their predictions, made for a step of one length, taken to a step q times as long.
void Radau::rescale(double q) {
  double qj = 1.0;
  for (std::size_t j = 0; j < kTerms; ++j) {
    qj *= q;
    for (double& x : b_[j]) x *= qj;
    for (double& x : e_[j]) x *= qj;
  }
}

double Radau::step(double most) {
  for (;;) {
    // Within a step or two of `most`: steps that end on it, never a sliver after a full one.
    double h = std::min(proposed_, longest_);
    if (most <= h * (1.0 + 1e-3)) {
      h = most;
    } else if (most < 2.0 * h) {
      h = most / 2.0;
    }
    if (h != predictedFor_) rescale(h / predictedFor_);
    predictedFor_ = h;
    const double largest = iterate(h);
    const double estimate = largest > 0.0 ? largest_magnitude(b_[kTerms - 1]) / largest : 0.0;
    double next = estimate > 0.0 ? h * std::pow(tolerance_ / estimate, 1.0 / 7.0) : kGrowth * h;
    next = std::min(next, kGrowth * h);
    if (next * kGrowth < h && h > shortest_) {
      // Too long: again, shorter, from the same start.
      ++rejected_;
      proposed_ = std::max(next, shortest_);
      continue;
    }
    // A step cut short to end on `most` keeps the proposal it was cut from when that was longer.
    proposed_ = h < proposed_ ? std::max(next, proposed_) : next;
    proposed_ = std::min(proposed_, longest_);
    accept(h, proposed_);
    return h;
  }
}

void Radau::step_exactly(double h) {
  if (h != predictedFor_) rescale(h / predictedFor_);
  predictedFor_ = h;
  iterate(h);
  accept(h, h);
}

void Radau::positions_within(double tau, State& out) const {
  const std::size_t n = s_.size();
  const double h = lastH_;
  for (std::size_t c = 0; c < 3; ++c) {
    double* to = coordinate(out, c);
    for (std::size_t p = 0; p < n; ++p) {
      const std::size_t i = c * n + p;
      const Terms& b = lastB_;
      const double series =
          lastA0_[i] / 2.0 +
          tau * (b[0][i] / 6.0 +
                 tau * (b[1][i] / 12.0 +
                        tau * (b[2][i] / 20.0 +
                               tau * (b[3][i] / 30.0 +
                                      tau * (b[4][i] / 42.0 + tau * (b[5][i] / 56.0 + tau * b[6][i] / 72.0))))));
      to[p] = lastX_[i] + tau * h * (lastV_[i] + tau * h * series);
    }
  }
}

double Radau::energy() const { return kinetic_energy(s_) + potential_; }

}  // namespace forecast
