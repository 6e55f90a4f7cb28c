#include "design/gap_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "design/forcing.hpp"
#include "design/ring_ceilings.hpp"
#include "inputs/radii_text.hpp"
#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model/constants.hpp"
#include "model/ring_average.hpp"

namespace design {

namespace {

// A gap too narrow for its circles is widened by this factor at a time, as often as it takes.
constexpr double kGapWidening = 1.1;
constexpr int kMostGapWidenings = 400;
// The gaps are narrowed again by halving the logarithm of what was added, this many times.
constexpr int kNarrowings = 10;

// A value as a radii or phase file gives it back to ringinit's reader.
double read_back(double v) { return inputs::read_radius(inputs::radius_text(v)).value_or(v); }

std::vector<double> radii_of(double first, const std::vector<double>& ratio) {
  std::vector<double> R(ratio.size());
  R[0] = first;
  for (std::size_t i = 1; i < R.size(); ++i) R[i] = R[i - 1] * ratio[i];
  return R;
}

// The model with its circles at radii R and starting at `phases` (none: its pattern).
model::RingModel placed(model::RingModel m, const std::vector<double>& R, const std::vector<double>* phases) {
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    m.circles[i].R = R[i];
    if (phases != nullptr) m.circles[i].start = (*phases)[i];
  }
  return m;
}

// Neighbouring circles a quarter of the charge spacing of the inner one apart.
std::vector<double> quarter_stagger(const model::RingModel& m) {
  std::vector<double> phases(m.circles.size(), 0.0);
  for (std::size_t i = 1; i < phases.size(); ++i) {
    phases[i] = phases[i - 1] + model::kPi / (2.0 * m.circles[i - 1].charges);
  }
  return phases;
}

struct Layout {
  std::vector<double> ratio;  // ratio[i] = R(i+1) / R(i); ratio[0] unused
  std::vector<double> phases;
};

class Search {
 public:
  Search(const model::RingModel& m, std::vector<double> tight, double horizon, const Tell& tell)
      : m_(m), tight_(std::move(tight)), horizon_(horizon), tell_(tell) {}

  // The layout for the swing target S, from the tight gaps.
  Layout layout(double S) {
    Layout l{ratios(tight_), quarter_stagger(m_)};
    widen(l, S);
    if (stopped_) return l;
    l.phases = quietest(l);
    narrow(l, S);
    l.phases = quietest(l);
    widen(l, S);
    return l;
  }

  // The estimated swings and whether every circle's ceiling is at least the innermost
  // limiting one (a circle whose ring grows faster, in orbits of circle 1, than circle 1's).
  struct Look {
    std::vector<double> swings;
    std::vector<bool> ceilingShort;
    bool bound = false;
  };
  Look look(const Layout& l) const {
    Look k;
    const std::vector<double> R = radii_of(tight_[0], l.ratio);
    const std::optional<model::ModelState> averaged = balanced(m_, R, &l.phases, true);
    const std::optional<model::ModelState> first = balanced(m_, R, &l.phases, false);
    if (!averaged || !first) return k;
    k.bound = true;
    const Forcing forcing(*averaged);
    k.swings = forcing.swings(l.phases, horizon_ * averaged->twoPi / averaged->om(1));
    const Ceilings c = ceilings_of(placed(m_, R, &l.phases));
    if (c.ceiling.size() != R.size()) return k;
    double inner = -1.0;  // the shortest ceiling of the circles inside
    for (std::size_t j = 0; j < c.ceiling.size(); ++j) {
      k.ceilingShort.push_back(inner > 0.0 && c.ceiling[j] > 0.0 && c.ceiling[j] < inner);
      if (c.ceiling[j] > 0.0 && (inner < 0.0 || c.ceiling[j] < inner)) inner = c.ceiling[j];
    }
    return k;
  }

  bool stopped() const { return stopped_; }

 private:
  static std::vector<double> ratios(const std::vector<double>& R) {
    std::vector<double> ratio(R.size(), 0.0);
    for (std::size_t i = 1; i < R.size(); ++i) ratio[i] = R[i] / R[i - 1];
    return ratio;
  }

  bool passes(const Look& k, double S) const {
    if (!k.bound) return false;
    for (std::size_t j = 0; j < k.swings.size(); ++j) {
      if (!(k.swings[j] <= S) || k.ceilingShort[j]) return false;
    }
    return true;
  }

  void tell() {
    ++searched_;
    if (tell_(searched_)) stopped_ = true;
  }

  // Every gap next to a circle that swings too far, or below a circle whose ceiling is short,
  // widened until none is left.
  void widen(Layout& l, double S) {
    for (int round = 0; round < kMostGapWidenings && !stopped_; ++round) {
      tell();
      const Look k = look(l);
      if (passes(k, S)) return;
      const std::size_t n = l.ratio.size();
      std::vector<bool> wider(n, false);
      for (std::size_t j = 0; j < n; ++j) {
        const bool swings = !k.bound || !(k.swings[j] <= S);
        if (swings || k.ceilingShort[j]) {
          if (j >= 1) wider[j] = true;
        }
        if (swings && j + 1 < n) wider[j + 1] = true;
      }
      for (std::size_t j = 1; j < n; ++j) {
        if (wider[j]) l.ratio[j] *= kGapWidening;
      }
    }
  }

  // Each gap narrowed toward the tight one as far as every circle keeps within S.
  void narrow(Layout& l, double S) {
    const std::vector<double> least = ratios(tight_);
    for (std::size_t j = 1; j < l.ratio.size() && !stopped_; ++j) {
      double lo = std::log(least[j]), hi = std::log(l.ratio[j]);
      for (int step = 0; step < kNarrowings && hi - lo > 1e-3; ++step) {
        tell();
        Layout trial = l;
        const double mid = 0.5 * (lo + hi);
        trial.ratio[j] = std::exp(mid);
        if (passes(look(trial), S)) {
          hi = mid;
          l.ratio[j] = trial.ratio[j];
        } else {
          lo = mid;
        }
      }
    }
  }

  std::vector<double> quietest(const Layout& l) {
    tell();
    const std::vector<double> R = radii_of(tight_[0], l.ratio);
    const std::optional<model::ModelState> s = balanced(m_, R, &l.phases, true);
    if (!s) return l.phases;
    return Forcing(*s).quietest_phases(l.phases, horizon_ * s->twoPi / s->om(1));
  }

  const model::RingModel& m_;
  const std::vector<double> tight_;
  const double horizon_;
  const Tell& tell_;
  bool stopped_ = false;
  std::uint64_t searched_ = 0;
};

Written written(const model::RingModel& m, double first, const Layout& l, double horizon) {
  Written w;
  for (const double r : radii_of(first, l.ratio)) w.R.push_back(read_back(r));
  for (const double p : l.phases) w.phases.push_back(read_back(p));
  w.model = m;
  for (std::size_t i = 0; i < w.R.size(); ++i) {
    w.model.circles[i].R = w.R[i];
    w.model.circles[i].start = w.phases[i];
  }
  const std::optional<model::ModelState> averaged = balanced(m, w.R, &w.phases, true);
  if (!averaged) return w;
  const Forcing forcing(*averaged);
  const double T = horizon * averaged->twoPi / averaged->om(1);
  const std::vector<double> chosen = forcing.swings(w.phases, T);
  const double most = *std::max_element(chosen.begin(), chosen.end());
  for (const std::int32_t iPhs : {0, 1}) {
    model::RingModel patterned = w.model;
    patterned.par.iPhs = iPhs;
    for (model::RingCircle& c : patterned.circles) c.start.reset();
    const model::ModelState s = model::ring_balance_state(patterned);
    std::vector<double> phases;
    for (std::int64_t I = 1; I <= s.par.nC; ++I) phases.push_back(s.phi(I, 1));
    const std::vector<double> by = forcing.swings(phases, T);
    if (*std::max_element(by.begin(), by.end()) <= most) {
      w.pattern = iPhs;
      w.phases = phases;
      w.model = patterned;
      break;
    }
  }
  return w;
}

}  // namespace

std::optional<model::ModelState> balanced(model::RingModel m, const std::vector<double>& R,
                                          const std::vector<double>* phases, bool averaged) {
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    m.circles[i].R = R[i];
    if (phases != nullptr) m.circles[i].start = (*phases)[i];
  }
  model::ModelState s = model::ring_balance_state(m);
  const auto unbound = averaged ? model::averaged_coefficients_and_periods(s) : model::coefficients_and_periods(s);
  if (unbound) return std::nullopt;
  return s;
}

std::optional<std::vector<Written>> designs_for(const model::RingModel& m, const std::vector<double>& tight,
                                                double horizon, const std::vector<double>& targets, const Tell& tell) {
  Search search(m, tight, horizon, tell);
  std::vector<Written> designs;
  for (const double S : targets) {
    const Layout l = search.layout(S);
    if (search.stopped()) return std::nullopt;
    designs.push_back(written(m, tight[0], l, horizon));
  }
  return designs;
}

}  // namespace design
