#include "builder/ring_build.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model/radii.hpp"
#include "model/ring_average.hpp"
#include "model/row_scheduler.hpp"
#include "particles/particles.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_words.hpp"

namespace builder {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Bohr's radii are taken as settled when no radius moves by more than this part of itself in a
// step; a step after the first hundred goes only half way (in the logarithm), against radii
// that would swing about their balance.
constexpr double kBohrSettled = 4e-16;
constexpr int kBohrSteps = 400;
constexpr int kBohrFullSteps = 100;
// The particles of one block of the pair sums.
constexpr std::int64_t kPairBlock = 256;

std::optional<model::UnboundCircle> balance(model::ModelState& s, Balance b) {
  return b == Balance::averaged ? model::averaged_coefficients_and_periods(s) : model::coefficients_and_periods(s);
}

// The pull holding circle J, qZ - As times its relative charge, as the last balance left it.
double holding(const model::ModelState& s, std::int64_t J) { return model::holding_pull(s, J, model::row_sum(s, J)); }

// Bohr's radius of circle J against a holding pull of 1, in R0: the orbit on which a charge of
// its mass, charge and quantum number n keeps the angular momentum n hbar, n^2 hbar^2 /
// (m k qE^2) with the Coulomb constant k = 1e-9 / kD of the model's units.
double bohr_length(const model::ModelState& s, std::int64_t J, std::int32_t n) {
  const double k = 1e-9 / s.par.kD;
  const double metres = static_cast<double>(n) * n * si::kHbar * si::kHbar / (s.mC(J) * k * s.par.qE * s.par.qE);
  return metres / s.R0;
}

struct Settled {
  model::ModelState s;
  std::optional<model::UnboundCircle> unbound;
  bool settled = true;
  int steps = 0;
};

// Bohr's radii: each circle where its holding pull P keeps its charges at n hbar, R = L / P;
// the pull depends on the radii, so the radii are found step by step from each circle held
// by the bare nucleus.
void settle_bohr(Settled& out, const BuildRequest& request) {
  model::ModelState& s = out.s;
  const std::int64_t nC = s.par.nC;
  std::vector<double> L(static_cast<std::size_t>(nC));
  // The first step: each circle held by the nucleus less the charge of the circles inside it,
  // which keeps circles of one quantum number apart.
  double inner = 0.0;
  for (std::int64_t J = 1; J <= nC; ++J) {
    const std::size_t j = static_cast<std::size_t>(J - 1);
    const std::int32_t n = j < request.quantum.size() ? request.quantum[j] : 1;
    L[j] = bohr_length(s, J, n);
    const double screened = std::max(s.qZ + inner, 0.5 * s.qZ / static_cast<double>(J));
    s.R(J) = L[j] / (screened * model::relative_charge(s, J));
    inner += s.qCC(J) * static_cast<double>(s.nQC(J));
  }
  out.settled = false;
  for (int step = 1; step <= kBohrSteps; ++step) {
    out.steps = step;
    out.unbound = balance(s, request.balance);
    if (out.unbound) return;
    double moved = 0.0;
    for (std::int64_t J = 1; J <= nC; ++J) {
      const double next = L[static_cast<std::size_t>(J - 1)] / holding(s, J);
      moved = std::max(moved, std::fabs(next / s.R(J) - 1.0));
      s.R(J) = step <= kBohrFullSteps ? next : std::sqrt(s.R(J) * next);
    }
    if (moved <= kBohrSettled) {
      out.settled = true;
      break;
    }
  }
  out.unbound = balance(s, request.balance);
}

Settled settle(const BuildRequest& request) {
  Settled out{model::ring_state(request.model), std::nullopt, true, 0};
  model::ModelState& s = out.s;
  if (request.radii == RadiiRule::computed) model::computed_radii(s);
  if (request.radii == RadiiRule::bohr) {
    settle_bohr(out, request);
    return out;
  }
  out.unbound = balance(s, request.balance);
  return out;
}

// The energies of a built state in its own units (masses in mTot, lengths in lU, times in tU,
// coupling 1): the kinetic and the Coulomb energy, and the removal energy of each circle, the
// mean over its charges of -(T + q phi) of one charge.
struct Energies {
  double kinetic = 0.0, potential = 0.0;
  std::vector<double> removal;
};

Energies energies_of(const model::ModelState& s) {
  const std::int64_t n = s.nP;
  std::vector<double> phi(static_cast<std::size_t>(n) + 1, 0.0);
  const std::int64_t blocks = (n + kPairBlock - 1) / kPairBlock;
  const int threads = static_cast<int>(std::min<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()), blocks));
  model::RowScheduler(blocks, threads).run([&](int, std::int64_t block) {
    const std::int64_t from = (block - 1) * kPairBlock + 1;
    const std::int64_t to = std::min(n, block * kPairBlock);
    for (std::int64_t k = from; k <= to; ++k) {
      double sum = 0.0;
      const model::Vec3& x = s.xc(k);
      for (std::int64_t i = 1; i <= n; ++i) {
        if (i == k) continue;
        const model::Vec3& y = s.xc(i);
        const double dx = x[0] - y[0], dy = x[1] - y[1], dz = x[2] - y[2];
        sum += s.chg(i) / std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      phi[static_cast<std::size_t>(k)] = sum;
    }
    return true;
  });
  Energies e;
  std::vector<double> own(static_cast<std::size_t>(n) + 1, 0.0);
  for (std::int64_t k = 1; k <= n; ++k) {
    const model::Vec3& v = s.vc(k);
    const double t = 0.5 * s.mass(k) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    e.kinetic += t;
    e.potential += 0.5 * s.chg(k) * phi[static_cast<std::size_t>(k)];
    own[static_cast<std::size_t>(k)] = t + s.chg(k) * phi[static_cast<std::size_t>(k)];
  }
  std::int64_t k = 1;
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    double sum = 0.0;
    for (std::int64_t K = 1; K <= s.nQC(I); ++K) sum -= own[static_cast<std::size_t>(++k)];
    e.removal.push_back(sum / static_cast<double>(s.nQC(I)));
  }
  return e;
}

// The energy unit of a state in joules: that of two unit charges lU apart.
double joules(const model::ModelState& s) { return s.par.qE * s.par.qE * 1e-9 / s.par.kD / s.lU; }

double electronvolts(const model::ModelState& s, double energy) { return energy * joules(s) / si::kElectronVolt; }

// The ion of the model without one charge of circle J (0-based `j`): the others where the
// model put them (start phases and, for radii given or designed, the radii as built), the
// radii of a rule found anew by it.
BuildRequest ion_of(const BuildRequest& request, const model::ModelState& built, std::size_t j) {
  BuildRequest ion = request;
  std::vector<model::RingCircle>& circles = ion.model.circles;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const auto I = static_cast<std::int64_t>(i) + 1;
    circles[i].start = built.phi(I, 1);
    circles[i].R = built.R(I);
  }
  if (request.radii == RadiiRule::design) ion.radii = RadiiRule::given;
  circles[j].charges -= 1;
  if (circles[j].charges == 0) {
    circles.erase(circles.begin() + static_cast<std::ptrdiff_t>(j));
    if (j < ion.quantum.size()) ion.quantum.erase(ion.quantum.begin() + static_cast<std::ptrdiff_t>(j));
  }
  return ion;
}

// Radii designed for the circles of `m` with the least net pull `margin` (weighed with the
// averaged balance when `averaged`), in R0 from the innermost circle out, as the radii file would
// give them back; or why there are none, in the words of `ringmodel radii`.
std::variant<std::vector<double>, std::string> designed_radii(const model::RingModel& m, double margin, bool averaged,
                                                             const cli::Spelled& spelled) {
  const std::string refusal = radii::ring_radii_refusal(m);
  if (!refusal.empty()) return refusal;
  radii::RingRadiiRequest request;
  request.model = m;
  request.margin = margin;
  request.averaged = averaged;
  const radii::RadiiOutcome outcome = radii::design_ring_radii(request);
  if (const auto* no = std::get_if<radii::NoRadii>(&outcome)) {
    std::string message = radii::no_radii_message(request, *no, spelled);
    while (!message.empty() && (message.back() == '\n' || message.back() == '.')) message.pop_back();
    return message;
  }
  std::vector<double> R;
  for (const radii::DesignedCircle& c : std::get<radii::RadiiDesign>(outcome).circles) R.push_back(c.R);
  return R;
}

// The built state without its figures: settled, balanced, its particles centred.
std::variant<model::ModelState, NotBuilt> built_state(const BuildRequest& request, int& steps) {
  BuildRequest req = request;
  if (request.radii == RadiiRule::design) {
    const auto design = designed_radii(req.model, request.margin, request.balance == Balance::averaged, request.spelled);
    if (const auto* no = std::get_if<std::string>(&design)) {
      NotBuilt why;
      why.reason = NotBuilt::Reason::no_design;
      why.message = *no;
      return why;
    }
    const std::vector<double>& R = std::get<std::vector<double>>(design);
    for (std::size_t i = 0; i < R.size(); ++i) req.model.circles[i].R = R[i];
    req.radii = RadiiRule::given;
  }
  Settled settled = settle(req);
  steps = settled.steps;
  model::ModelState& s = settled.s;
  if (settled.unbound) {
    NotBuilt why;
    why.circle = settled.unbound->J;
    why.netPull = settled.unbound->netPull;
    why.R = s.R(why.circle);
    return why;
  }
  if (!settled.settled) {
    NotBuilt why;
    why.reason = NotBuilt::Reason::bohr_unsettled;
    return why;
  }
  particles::build_particle_set(s);
  particles::tilt(s);
  particles::centre(s);
  return std::move(s);
}

}  // namespace

BuildOutcome build_ring_model(const BuildRequest& request) {
  int steps = 0;
  std::variant<model::ModelState, NotBuilt> state = built_state(request, steps);
  if (auto* why = std::get_if<NotBuilt>(&state)) return *why;
  BuiltModel built;
  built.state = std::move(std::get<model::ModelState>(state));
  built.bohrSteps = steps;
  const model::ModelState& s = built.state;
  for (std::int64_t J = 1; J <= s.par.nC; ++J) {
    CircleFigures c;
    c.charges = s.nQC(J);
    c.charge = s.qCC(J);
    c.mass = s.mC(J);
    c.R = s.R(J);
    c.metres = s.R(J) * s.R0;
    c.period = s.W(J) * s.tRef;
    c.speed = c.metres * s.twoPi / c.period;
    c.netPull = model::net_pull(s, J);
    c.removal = kNaN;
    c.ionisation = kNaN;
    built.circles.push_back(c);
  }

  const double n = static_cast<double>(s.nP);
  const double pairs = n * n * (1.0 + static_cast<double>(s.par.nC));
  if (pairs > request.mostPairTerms) return built;
  const Energies e = energies_of(s);
  built.energies = true;
  built.kinetic = electronvolts(s, e.kinetic);
  built.potential = electronvolts(s, e.potential);
  built.total = built.kinetic + built.potential;
  for (std::size_t j = 0; j < built.circles.size(); ++j) {
    CircleFigures& c = built.circles[j];
    c.removal = electronvolts(s, e.removal[j]);
    BuildRequest ionRequest = ion_of(request, s, j);
    int ionSteps = 0;
    std::variant<model::ModelState, NotBuilt> ion = built_state(ionRequest, ionSteps);
    if (const auto* ionState = std::get_if<model::ModelState>(&ion)) {
      const Energies ionEnergies = energies_of(*ionState);
      c.ionisation = electronvolts(*ionState, ionEnergies.kinetic + ionEnergies.potential) - built.total;
    } else {
      c.ionBound = false;
    }
  }
  return built;
}

}  // namespace builder
