#include "ringmodel/design/persistence_design.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <sstream>
#include <thread>

#include "builder/ring_build.hpp"
#include "forecast/forecast.hpp"
#include "forecast/ring_modes.hpp"
#include "formats/snapshot.hpp"
#include "inputs/radii_text.hpp"
#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model/constants.hpp"
#include "model/ring_average.hpp"
#include "radii/radii_check.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_words.hpp"
#include "recio/list_writer.hpp"
#include "ringmodel/design/forcing.hpp"
#include "ringmodel/radii_report.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/snapshot_reader.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

namespace ringmodel {

namespace {

using Clock = std::chrono::steady_clock;

// The departures whose first times are kept: by 1e-3 and by 10 % (a break-up).
constexpr std::size_t kDeparts = 1, kBreaksUp = forecast::kLevels.size() - 1;

// A gap too narrow for its circles is widened by this factor at a time, as often as it takes.
constexpr double kGapWidening = 1.1;
constexpr int kMostGapWidenings = 400;
// The gaps are narrowed again by halving the logarithm of what was added, this many times.
constexpr int kNarrowings = 10;
// The wider design is kept where it lasts longer than this factor times the narrower one.
constexpr double kClearlyLonger = 1.1;
// The swing targets whose designs the forecast compares: the request's, and this part of it.
constexpr double kWider = 0.25;
// The horizon is taken again from the design's ceilings at most this many times, until it
// changes by no more than this part of itself.
constexpr int kHorizonPasses = 3;
constexpr double kHorizonStays = 0.1;

// The cores of the process's affinity mask, as the forecast's team counts them.
unsigned usable_cores() {
#if defined(__linux__)
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&mask));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// A value as a radii or phase file gives it back to ringinit's reader.
double read_back(double v) { return inputs::read_radius(inputs::radius_text(v)).value_or(v); }

std::vector<double> radii_of(double first, const std::vector<double>& ratio) {
  std::vector<double> R(ratio.size());
  R[0] = first;
  for (std::size_t i = 1; i < R.size(); ++i) R[i] = R[i - 1] * ratio[i];
  return R;
}

// The model at radii R, its circles starting at `phases` (none: ringinit's pattern of the
// model), balanced on the first charge or averaged over the relative phases; nothing when a
// circle is not bound.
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

// The records of a snapshot as a file holds them.
class TextRecords : public recio::RecordSink {
 public:
  void record(std::string_view chars) override {
    text.append(chars);
    text += "\r\n";
  }
  std::string text;
};

// The snapshot of a model whose circles have their radii and start phases (or the pattern), as
// ringinit writes it, read back by the companions' reader.
std::variant<snapshot::Snapshot, std::string> snapshot_of(const model::RingModel& m) {
  builder::BuildRequest b;
  b.model = m;
  b.radii = builder::RadiiRule::given;
  b.mostPairTerms = 0.0;
  const builder::BuildOutcome built = builder::build_ring_model(b);
  if (const auto* no = std::get_if<builder::NotBuilt>(&built)) {
    return "circle " + std::to_string(no->circle) + " is not bound";
  }
  TextRecords records;
  formats::snapshot_records(records, std::get<builder::BuiltModel>(built).state);
  std::istringstream in(records.text);
  snapshot::SnapshotOrError read = snapshot::read_snapshot(in, "design");
  if (auto* error = std::get_if<snapshot::ReadError>(&read)) return error->what;
  return std::move(std::get<snapshot::Snapshot>(read));
}

// Each circle's linear ceiling as the forecast works it out (forecast/ceilings.hpp), in orbits of
// circle 1: its ring about the charge inside it, the time its largest growth takes from the
// snapshot's rounding to a break-up.
struct Ceilings {
  std::vector<double> inside, efolds, ceiling;  // ceiling -1: none grows (efolds 0)
  std::size_t limiting = 0;                     // from 1; 0: none
  double shortest() const { return limiting == 0 ? -1.0 : ceiling[limiting - 1]; }
};

Ceilings ceilings_in(const snapshot::Snapshot&, const snapshot::Diagnostics& d,
                     const std::vector<forecast::Ceiling>& ceilings) {
  Ceilings c;
  const double period = d.circles.empty() ? 0.0 : d.circles[0].period;
  for (const forecast::Ceiling& each : ceilings) {
    c.inside.push_back(each.centralCharge);
    c.efolds.push_back(each.modes.modes && each.time > 0.0 ? each.modes.modes->efolds_per_orbit() : 0.0);
    c.ceiling.push_back(each.time > 0.0 && period > 0.0 ? each.time / period : -1.0);
  }
  c.limiting = forecast::limiting(ceilings);
  return c;
}

Ceilings ceilings_of(const model::RingModel& m) {
  auto snap = snapshot_of(m);
  if (std::holds_alternative<std::string>(snap)) return {};
  const snapshot::Snapshot& s = std::get<snapshot::Snapshot>(snap);
  const snapshot::Diagnostics d = snapshot::diagnose(s);
  return ceilings_in(s, d, forecast::ceilings(s, d));
}

// The model with its circles at radii R and starting at `phases` (none: its pattern).
model::RingModel placed(model::RingModel m, const std::vector<double>& R, const std::vector<double>* phases) {
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    m.circles[i].R = R[i];
    if (phases != nullptr) m.circles[i].start = (*phases)[i];
  }
  return m;
}

// The same of a forecast, which works them out for the snapshot it integrates.
Ceilings ceilings_in(const forecast::Forecast& f) {
  std::vector<forecast::Ceiling> ceilings;
  for (const forecast::CircleForecast& c : f.circles) ceilings.push_back(c.ceiling);
  Ceilings c;
  for (const forecast::Ceiling& each : ceilings) {
    c.inside.push_back(each.centralCharge);
    c.efolds.push_back(each.modes.modes && each.time > 0.0 ? each.modes.modes->efolds_per_orbit() : 0.0);
    c.ceiling.push_back(each.time > 0.0 ? f.orbits_of_circle1(each.time) : -1.0);
  }
  c.limiting = forecast::limiting(ceilings);
  return c;
}

// The ceiling of a ring in its own orbits, by the forecast's ring modes (forecast/ring_modes.hpp);
// -1 when none grows.
double own_ceiling(const forecast::Ring& ring) {
  if (ring.charges < 2) return -1.0;
  const forecast::ModesOrWhy modes = forecast::ring_modes(ring);
  if (!modes.modes || !(modes.modes->growth() > 0.0)) return -1.0;
  return std::log(forecast::kBrokenUp / forecast::kRounding) / modes.modes->efolds_per_orbit();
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
  Search(const model::RingModel& m, std::vector<double> tight, double horizon, const PersistenceCallbacks& callbacks)
      : m_(m), tight_(std::move(tight)), horizon_(horizon), callbacks_(callbacks) {}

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
  std::uint64_t searched() const { return searched_; }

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
    if (callbacks_.progress) callbacks_.progress({PersistenceProgress::Stage::searching, searched_, 0});
    if (callbacks_.stop && callbacks_.stop()) stopped_ = true;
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
  const PersistenceCallbacks& callbacks_;
  bool stopped_ = false;
  std::uint64_t searched_ = 0;
};

double orbits_of(const forecast::Forecast& f, double t) { return t < 0.0 ? -1.0 : f.orbits_of_circle1(t); }

void record_fates(forecast::Forecast f, Candidate& c) {
  c.circles.clear();
  for (const forecast::CircleForecast& circle : f.circles) {
    CircleDepartures times;
    times.departs = orbits_of(f, circle.record.first[kDeparts]);
    times.breaksUp = orbits_of(f, circle.record.first[kBreaksUp]);
    times.departure = circle.record.departure;
    c.circles.push_back(times);
  }
  c.departing = f.firstToDepart[kDeparts];
  c.breaking = f.firstToDepart[kBreaksUp];
  c.departs = c.departing == 0 ? -1.0 : c.circles[c.departing - 1].departs;
  c.breaksUp = c.breaking == 0 ? -1.0 : c.circles[c.breaking - 1].breaksUp;
  // The departure envelopes are the picture's; the rest stays for the words of the forecast.
  for (forecast::CircleForecast& circle : f.circles) circle.record.envelope.clear();
  c.forecast = std::move(f);
}

// The horizon a little beyond the shortest ceiling, in tenths of an orbit of circle 1: the
// forecast of that length, asked for as written, is the one the design took.
double horizon_of(double shortest) { return std::ceil(kHorizon * shortest * 10.0) / 10.0; }

// A time of the forecast, a time beyond it counted as the horizon.
double within(double t, double horizon) { return t < 0.0 ? horizon : t; }

// A design as the files give it back: its radii, its start phases, and ringinit's pattern where
// that does as well as the phases chosen.
struct Written {
  std::vector<double> R, phases;
  std::optional<std::int32_t> pattern;
  model::RingModel model;  // with the radii and the start phases (or the pattern)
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

PersistenceOutcome design_for_persistence(const PersistenceRequest& request, const PersistenceCallbacks& callbacks) {
  const model::RingModel& m = request.model;
  if (const std::string refusal = radii::ring_radii_refusal(m); !refusal.empty()) {
    return NoDesign{NoDesign::Reason::refused, refusal, 0.0};
  }
  if (callbacks.progress) callbacks.progress({PersistenceProgress::Stage::tight, 0, 0});
  // The tight design, its circles starting as ringmodel radii's default leaves them.
  radii::RingRadiiRequest tightRequest;
  tightRequest.model = m;
  tightRequest.model.par.iPhs = 0;
  for (model::RingCircle& c : tightRequest.model.circles) c.start.reset();
  tightRequest.margin = request.margin;
  const radii::RadiiOutcome tight = radii::design_ring_radii(tightRequest);
  if (const auto* no = std::get_if<radii::NoRadii>(&tight)) {
    std::string message = radii::no_radii_message(tightRequest, *no);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return NoDesign{NoDesign::Reason::unbound, message, 0.0};
  }
  Written tightDesign;
  for (const radii::DesignedCircle& c : std::get<radii::RadiiDesign>(tight).circles) tightDesign.R.push_back(c.R);
  tightDesign.model = tightRequest.model;
  for (std::size_t i = 0; i < tightDesign.R.size(); ++i) tightDesign.model.circles[i].R = tightDesign.R[i];

  PersistenceDesign design;
  const double shortest = ceilings_of(tightDesign.model).shortest();
  design.horizon = request.orbits > 0.0 ? request.orbits
                   : shortest > 0.0     ? horizon_of(shortest)
                                        : kHorizonWithoutCeiling;

  // The designs for the swing target and a wider one, as the files give them back. Wider gaps
  // lengthen the outer circles' ceilings: the horizon is taken again from the design's own, and
  // the designs made again for it, until it stays.
  const std::vector<double> targets = {request.swing, request.swing * kWider};
  std::vector<Written> designs;
  for (int pass = 0; pass < kHorizonPasses; ++pass) {
    Search search(m, tightDesign.R, design.horizon, callbacks);
    designs.clear();
    for (const double S : targets) {
      const Layout l = search.layout(S);
      if (search.stopped()) return NoDesign{NoDesign::Reason::stopped, "", 0.0};
      designs.push_back(written(m, tightDesign.R[0], l, design.horizon));
    }
    if (request.orbits > 0.0) break;
    const double own = ceilings_of(designs[0].model).shortest();
    const double horizon = own > 0.0 ? horizon_of(own) : kHorizonWithoutCeiling;
    if (std::fabs(horizon - design.horizon) <= kHorizonStays * design.horizon) break;
    design.horizon = horizon;
  }

  // The forecasts: the designs and the tight one, side by side.
  std::size_t kept = 0;
  if (request.confirm) {
    struct Planned {
      Candidate candidate;
      snapshot::Snapshot snap;
      snapshot::Diagnostics check;
    };
    std::vector<Planned> planned;
    for (std::size_t k = 0; k <= designs.size(); ++k) {
      const Written& w = k < designs.size() ? designs[k] : tightDesign;
      Planned p;
      char what[48];
      std::snprintf(what, sizeof what, "swing %g", k < targets.size() ? targets[k] : 0.0);
      p.candidate.what = k < designs.size() ? what : "tight";
      p.candidate.R = w.R;
      p.candidate.phases = w.phases;
      auto snap = snapshot_of(w.model);
      if (const auto* why = std::get_if<std::string>(&snap)) {
        return NoDesign{NoDesign::Reason::notRun, "the " + p.candidate.what + " design: " + *why, 0.0};
      }
      p.snap = std::move(std::get<snapshot::Snapshot>(snap));
      p.check = snapshot::diagnose(p.snap);
      planned.push_back(std::move(p));
    }
    const unsigned cores = request.threads != 0 ? request.threads : usable_cores();
    const auto runs = static_cast<unsigned>(planned.size());
    forecast::Options options;
    options.orbits = design.horizon;
    options.threads = std::max(1u, cores / runs);
    options.beyondCap = true;
    // The runs share the cores: as long as the longest while there are cores for all, else the
    // sum of their work spread over the cores.
    double longest = 0.0, work = 0.0;
    std::uint64_t total = 0;
    for (const Planned& p : planned) {
      const forecast::Cost cost = forecast::estimate(p.snap, p.check, options);
      longest = std::max(longest, cost.seconds);
      work += cost.seconds * options.threads;
      total += cost.steps;
    }
    const double seconds = runs <= cores ? longest : work / cores;
    if (!request.beyondCap && seconds > request.costCap) return NoDesign{NoDesign::Reason::cost, "", seconds};

    std::vector<forecast::Forecast> results(planned.size());
    std::vector<std::uint64_t> done(planned.size(), 0);
    std::mutex telling;
    std::atomic<bool> stop{false};
    const auto started = Clock::now();
    const auto one = [&](std::size_t k) {
      forecast::Callbacks cb;
      cb.progress = [&, k](std::uint64_t steps, std::uint64_t) {
        const std::lock_guard<std::mutex> lock(telling);
        done[k] = steps;
        std::uint64_t all = 0;
        for (const std::uint64_t d : done) all += d;
        if (callbacks.progress) callbacks.progress({PersistenceProgress::Stage::forecasting, all, total});
        if (callbacks.stop && callbacks.stop()) stop = true;
      };
      // The tight design is wanted for its break-up alone: its forecast ends there, before the
      // close passes of the charges it scatters, which the adaptive step follows slowly.
      bool brokenUp = false;
      if (k + 1 == planned.size()) {
        cb.sample = [&brokenUp](const forecast::Sample& now) {
          for (const forecast::CircleNow& c : now.circles) brokenUp = brokenUp || c.departure >= forecast::kBrokenUp;
        };
      }
      cb.stop = [&stop, &brokenUp] { return stop.load() || brokenUp; };
      results[k] = forecast::run_forecast(planned[k].snap, planned[k].check, options, cb);
    };
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < planned.size(); ++k) threads.emplace_back(one, k);
    one(0);
    for (std::thread& t : threads) t.join();
    design.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (stop) return NoDesign{NoDesign::Reason::stopped, "", 0.0};
    for (std::size_t k = 0; k < planned.size(); ++k) {
      if (!results[k].ran) {
        return NoDesign{NoDesign::Reason::notRun,
                        "the forecast of the " + planned[k].candidate.what + " design did not run", 0.0};
      }
      record_fates(results[k], planned[k].candidate);
      design.candidates.push_back(planned[k].candidate);
    }
    design.confirmed = true;
    design.tight = design.candidates.back();
    // The design kept: the first, unless the wider lasts clearly longer.
    const Candidate& narrow = design.candidates[0];
    const Candidate& wide = design.candidates[1];
    const double h = design.horizon;
    if (within(wide.breaksUp, h) > kClearlyLonger * within(narrow.breaksUp, h) ||
        within(wide.departs, h) > kClearlyLonger * within(narrow.departs, h)) {
      kept = 1;
    }
    design.design = design.candidates[kept];
  }
  design.swing = targets[kept];
  const Written& w = designs[kept];
  design.pattern = w.pattern;

  // Every circle's figures, at the start phases the files give; the ceilings the forecast's.
  const std::optional<model::ModelState> averaged = balanced(w.model, w.R, nullptr, true);
  auto snap = snapshot_of(w.model);
  if (!averaged || std::holds_alternative<std::string>(snap)) {
    return NoDesign{NoDesign::Reason::notRun, "the design does not bind", 0.0};
  }
  const snapshot::Snapshot& state = std::get<snapshot::Snapshot>(snap);
  const snapshot::Diagnostics d = snapshot::diagnose(state);
  const std::vector<double> swings =
      Forcing(*averaged).swings(w.phases, design.horizon * averaged->twoPi / averaged->om(1));
  const radii::RadiiBalance balance = radii::RadiiCheck(w.model, false).weigh(w.R);
  const Ceilings c =
      design.confirmed ? ceilings_in(design.design.forecast) : ceilings_in(state, d, forecast::ceilings(state, d));
  design.limiting = c.limiting;
  for (std::size_t i = 0; i < w.R.size(); ++i) {
    DesignedRing ring;
    ring.R = w.R[i];
    ring.ratio = i == 0 ? 0.0 : w.R[i] / w.R[i - 1];
    ring.phase = w.phases[i];
    ring.margin = i < balance.margin.size() ? balance.margin[i] : 0.0;
    ring.swing = swings[i];
    ring.inside = i < c.inside.size() ? c.inside[i] : 0.0;
    ring.efolds = i < c.efolds.size() ? c.efolds[i] : 0.0;
    ring.ceiling = i < c.ceiling.size() ? c.ceiling[i] : -1.0;
    if (design.confirmed) ring.departures = design.design.circles[i];
    design.circles.push_back(ring);
  }
  // What would lift the limiting ceiling: its ring, as the forecast takes it, about twice the
  // charge inside it, and with half its charges.
  if (design.limiting != 0) {
    const forecast::RingOrWhy ring = forecast::ring_of(state, d, design.limiting - 1);
    if (ring.why == forecast::NoModes::none) {
      design.lift.own = own_ceiling(ring.ring);
      forecast::Ring doubled = ring.ring;
      doubled.centralCharge *= 2.0;
      design.lift.doubledCharge = own_ceiling(doubled);
      if (ring.ring.charges >= 4) {
        forecast::Ring half = ring.ring;
        half.charges /= 2;
        design.lift.halfCharges = own_ceiling(half);
      }
    }
  }
  return design;
}

}  // namespace ringmodel
