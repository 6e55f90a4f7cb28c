#include "radii/radii_design.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

#include "formats/parameters.hpp"
#include "inputs/radii_text.hpp"
#include "model/coefficient_rows.hpp"
#include "model/constants.hpp"
#include "model/power.hpp"
#include "radii/inner_push.hpp"
#include "radii/radii_check.hpp"

namespace radii {

namespace {

// The search stops once the smallest bound gap is known to this part of itself.
constexpr double kGapTolerance = 1e-5;
// A circle short of the margin in the check gets gaps this much wider on both sides, as often
// as it takes, within a limit. (No design tried has needed it: the circles' own pull and the
// push of the inner circles in line leave more room than a close outer neighbour takes.)
constexpr double kWidening = 1.25;
constexpr int kMostWidenings = 200;

double cube(double R) { return R * R * R; }

// The radii of one design as gaps: R(1), and g(J) = R(J) / R(J-1) - 1 for J = 2 .. nC.
struct Gaps {
  double first = 0.0;
  std::vector<double> gap;  // gap[J - 1] for circle J; gap[0] unused

  std::vector<double> radii() const {
    std::vector<double> R(gap.size());
    R[0] = first;
    for (std::size_t i = 1; i < R.size(); ++i) R[i] = R[i - 1] * (1.0 + gap[i]);
    return R;
  }
};

// Whether radii spanning the factor `span` can be moved by a power of two so that every R^3
// and 1/R^3 stays within maxCube: (R(nC) / R(1))^3 at most maxCube^2 / 8, taken in logarithms.
bool span_fits(double span, double maxCube) {
  return 3.0 * std::log2(span) <= 2.0 * std::log2(maxCube) - 3.0;
}

// The same radii times the power of two that keeps every R^3 and 1/R^3 within maxCube, as
// near to the radii as given as can be. Exact: each ratio between the radii stays as it was.
std::optional<std::vector<double>> into_range(std::vector<double> R, double maxCube) {
  int k = 0;
  while (cube(std::ldexp(R.back(), k)) > maxCube) --k;
  while (1.0 / cube(std::ldexp(R.front(), k)) > maxCube && cube(std::ldexp(R.back(), k + 1)) <= maxCube) ++k;
  if (1.0 / cube(std::ldexp(R.front(), k)) > maxCube) return std::nullopt;
  for (double& r : R) r = std::ldexp(r, k);
  return R;
}

// The circles of a request with every start phase 0, where the search weighs them.
model::RingModel in_line(model::RingModel m) {
  for (model::RingCircle& c : m.circles) c.start = 0.0;
  return m;
}

// What circle J of a model can keep at most, however wide its gaps: the nucleus charge less the
// charge of the circles inside it, as if they stood at the centre, less the push of its own
// charges. The circle that keeps least, the outermost of equals.
struct Limit {
  std::int64_t J = 1;
  double most = 0.0;
};

Limit tightest(const model::ModelState& s, const InnerPush& push) {
  Limit limit{1, 0.0};
  double inner = 0.0;
  for (std::int64_t J = 1; J <= s.par.nC; ++J) {
    const double most = (s.qZ - inner) - push.own(J);
    if (J == 1 || most <= limit.most) limit = {J, most};
    inner = inner + static_cast<double>(s.nQC(J)) * model::relative_charge(s, J);
  }
  return limit;
}

class Placer {
 public:
  Placer(const RingRadiiRequest& request, const model::ModelState& s, const InnerPush& push)
      : request_(request), s_(s), push_(push) {}

  // Circles 1 .. nC placed from the inside out, each at the smallest gap at which it is bound
  // by the circles inside it; nothing when a gap would take the radii out of range.
  std::optional<Gaps> place(std::int32_t nC, const ProgressFn& progress) const {
    Gaps g;
    // Where circle 1 alone turns in tRef about the nucleus: (qZ - S)^third of its own charges.
    const double alone = s_.qZ - s_.S * model::relative_charge(s_, 1);
    g.first = model::cube_root_power(alone > 0.0 ? alone : (s_.qZ - push_.own(1)));
    g.gap.assign(static_cast<std::size_t>(nC), 0.0);
    std::vector<double> inner{g.first};
    double guess = 1.0, previous = 1.0;
    for (std::int32_t J = 2; J <= nC; ++J) {
      const std::optional<double> gap = smallest_gap(J, inner, guess, g.first);
      if (!gap) return std::nullopt;
      g.gap[static_cast<std::size_t>(J - 1)] = *gap;
      inner.push_back(inner.back() * (1.0 + *gap));
      // The next gap as the last two grew, within a factor of two of the last.
      guess = J > 2 ? std::fmin(std::fmax(*gap * (*gap / previous), *gap * 0.5), *gap * 2.0) : *gap;
      previous = *gap;
      if (progress) progress({DesignProgress::Stage::placing, J, nC});
    }
    return g;
  }

 private:
  // qZ - As of circle J at radius RJ over the circles `inner` and itself, less the margin.
  double excess(std::int32_t J, const std::vector<double>& inner, double RJ) const {
    return model::net_pull(s_.qZ, push_.sum(J, inner, RJ)) - request_.margin;
  }

  // The smallest gap g above the outermost circle of `inner` at which circle J is bound with
  // the margin (to within kGapTolerance of g), starting from the gap `guess`.
  std::optional<double> smallest_gap(std::int32_t J, const std::vector<double>& inner, double guess,
                                     double first) const {
    const double RI = inner.back();
    const auto at = [&](double g) { return excess(J, inner, RI * (1.0 + g)); };
    const auto fits = [&](double g) { return span_fits(RI * (1.0 + g) / first, request_.maxCube); };
    // A bracket: the circle is bound at hi and not at lo. The push of the circles inside only
    // grows as the gap shrinks (NaN, at a gap too small to tell the radii apart, is unbound).
    // The gaps change slowly from circle to circle, so the bracket starts narrow around the
    // guess and widens as far as it must.
    double lo = guess, hi = guess;
    double fLo = 0.0, fHi = at(guess);
    double widen = 1.001;
    if (fHi >= 0.0) {
      for (;; widen *= widen) {
        lo = hi / widen;
        fLo = at(lo);
        if (!(fLo >= 0.0)) break;
        hi = lo;
        fHi = fLo;
      }
    } else {
      for (;; widen *= widen) {
        lo = hi;
        fLo = fHi;
        hi = lo * widen;
        if (!fits(hi) && !fits(lo)) return std::nullopt;
        fHi = at(hi);
        if (fHi >= 0.0) break;
      }
    }
    // Regula falsi on the logarithm of the gap, with the Illinois step against a stuck end.
    double tLo = std::log(lo), tHi = std::log(hi);
    int side = 0;
    for (int step = 0; step < 200 && hi - lo > kGapTolerance * hi; ++step) {
      double t = 0.5 * (tLo + tHi);
      if (std::isfinite(fLo) && std::isfinite(fHi) && fHi > fLo) {
        t = tLo + (tHi - tLo) * (-fLo / (fHi - fLo));
        const double edge = (tHi - tLo) * 0.001;
        t = std::fmin(std::fmax(t, tLo + edge), tHi - edge);
      }
      const double g = std::exp(t);
      const double f = at(g);
      if (f >= 0.0) {
        hi = g;
        tHi = t;
        fHi = f;
        if (side == 1) fLo *= 0.5;
        side = 1;
      } else {
        lo = g;
        tLo = t;
        fLo = f;
        if (side == -1) fHi *= 0.5;
        side = -1;
      }
    }
    if (!fits(hi)) return std::nullopt;
    return hi;
  }

  const RingRadiiRequest& request_;
  const model::ModelState& s_;
  const InnerPush& push_;
};

// nQ - A1(J,J) for circles of q charges: the most net pull the outermost circle can keep.
double own_margin(std::int32_t q) {
  const model::ModelState one = radii_model(1, q, StartPhases::zero);
  return static_cast<double>(q) - InnerPush(one, 1).own(1);
}

NoRadii too_many_charges(const RingRadiiRequest& request, const model::ModelState& s, const Limit& limit) {
  NoRadii no;
  no.reason = NoRadii::Reason::charges;
  no.circle = static_cast<std::int32_t>(limit.J);
  no.ownMargin = limit.most;
  no.leastNucleus = s.qZ + (request.margin - limit.most);
  if (!ringinit_circles(request.model)) return no;
  for (std::int32_t q = 1; q <= kMostCharges; ++q) {
    if (own_margin(q) > request.margin) {
      if (no.smallestCharges == 0) no.smallestCharges = q;
      no.largestCharges = q;
    }
  }
  return no;
}

// The first `k` circles of the model; ringinit's circles about a nucleus of their charge, the
// others about the nucleus as it is.
model::RingModel first_circles(const model::RingModel& m, std::int32_t k) {
  model::RingModel first = m;
  first.circles.resize(static_cast<std::size_t>(k));
  if (ringinit_circles(m)) first.nucleus.charge = static_cast<double>(model::circle_charges(first));
  return first;
}

// Whether the gaps of the circles of `m`, placed, fit in range.
bool placed(const RingRadiiRequest& request, const model::RingModel& m) {
  const model::ModelState s = model::ring_balance_state(in_line(m));
  const InnerPush push(s, request.threads);
  return Placer(request, s, push).place(static_cast<std::int32_t>(m.circles.size()), {}).has_value();
}

// The largest count of circles below nC whose gaps fit in range; one circle always does.
NoRadii too_many_circles(const RingRadiiRequest& request, const ProgressFn& progress) {
  std::int32_t fits = 1, fails = static_cast<std::int32_t>(request.model.circles.size()), tried = 0;
  while (fails - fits > 1) {
    const std::int32_t mid = fits + (fails - fits) / 2;
    if (placed(request, first_circles(request.model, mid))) {
      fits = mid;
    } else {
      fails = mid;
    }
    if (progress) progress({DesignProgress::Stage::narrowing, ++tried, 0});
  }
  NoRadii no;
  no.reason = NoRadii::Reason::circles;
  no.largestCircles = fits;
  return no;
}

// The radii as ringinit reads them back from the radii file.
std::vector<double> as_read_back(std::vector<double> R) {
  for (double& r : R) {
    const std::optional<double> back = inputs::read_radius(inputs::radius_text(r));
    if (!back) throw std::logic_error("design_radii: a radius that does not read back");
    r = *back;
  }
  return R;
}

// The placed radii moved into range, read back as from the file and weighed with every circle
// present by the model; a circle short of the margin gets wider gaps, and all is weighed again.
RadiiOutcome checked(const RingRadiiRequest& request, Gaps gaps, double own, const ProgressFn& progress) {
  RadiiCheck check(request.model, request.averaged);
  NoRadii no;
  no.reason = NoRadii::Reason::unchecked;
  no.ownMargin = own;
  for (std::int32_t widenings = 0; widenings <= kMostWidenings; ++widenings) {
    if (progress) progress({DesignProgress::Stage::checking, widenings, 0});
    const std::vector<double> R = gaps.radii();
    if (!span_fits(R.back() / R.front(), request.maxCube)) break;
    const std::optional<std::vector<double>> placed = into_range(R, request.maxCube);
    if (!placed) break;
    const std::vector<double> written = as_read_back(*placed);
    const RadiiBalance balance = check.weigh(written);
    std::size_t shortJ = balance.margin.size();  // index of the first circle short of the margin
    for (std::size_t j = 0; j < balance.margin.size(); ++j) {
      if (!(balance.margin[j] >= request.margin)) {
        shortJ = j;
        break;
      }
    }
    if (balance.bound && shortJ == balance.margin.size()) {
      RadiiDesign design;
      design.widenings = widenings;
      for (std::size_t j = 0; j < written.size(); ++j) {
        const double ratio = j == 0 ? 0.0 : written[j] / written[j - 1];
        design.circles.push_back({written[j], ratio, balance.margin[j]});
      }
      return design;
    }
    no.circle = static_cast<std::int32_t>(shortJ) + 1;
    // Wider gaps on both sides of the circle: its inner neighbours push it less, and an outer
    // neighbour close enough to push it outward moves off.
    if (shortJ >= 1) gaps.gap[shortJ] *= kWidening;
    if (shortJ + 1 < gaps.gap.size()) gaps.gap[shortJ + 1] *= kWidening;
  }
  return no;
}

}  // namespace

RingRadiiRequest ring_request(const RadiiRequest& request) {
  RingRadiiRequest r;
  model::RingModel& m = r.model;
  m.par = formats::default_parameters();
  m.par.nC = request.circles;
  m.par.nQ = request.charges;
  m.par.nA = 2 * request.circles * request.charges;
  m.par.iRad = 1;
  m.par.iPhs = request.phases == StartPhases::zero ? 1 : 0;
  model::RingCircle c;
  c.charges = request.charges;
  c.charge = model::kCircleCharge;
  c.mass = m.par.mE;
  m.circles.assign(static_cast<std::size_t>(request.circles), c);
  const double nZ = static_cast<double>(request.circles) * request.charges;
  m.nucleus = {nZ, model::nucleus_mass(nZ, static_cast<double>(m.par.nA) - nZ, m.par.mP, m.par.mN),
               model::nucleus_radius(static_cast<double>(m.par.nA))};
  r.margin = request.margin;
  r.maxCube = request.maxCube;
  r.threads = request.threads;
  return r;
}

bool ringinit_circles(const model::RingModel& m) {
  for (const model::RingCircle& c : m.circles) {
    if (c.charges != m.circles.front().charges || c.charge != model::kCircleCharge) return false;
  }
  return m.nucleus.charge == static_cast<double>(model::circle_charges(m));
}

std::string ring_radii_refusal(const model::RingModel& m) {
  if (m.circles.empty()) return "the model has no circle";
  if (m.circles.size() > static_cast<std::size_t>(kMostCircles)) {
    return "the radii are designed for at most " + std::to_string(kMostCircles) + " circles";
  }
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    const model::RingCircle& c = m.circles[i];
    const std::string circle = "circle " + std::to_string(i + 1);
    if (c.charges < 1 || c.charges > kMostCharges) {
      return circle + " holds " + std::to_string(c.charges) + " charges; the radii are designed for circles of 1 to " +
             std::to_string(kMostCharges);
    }
    if (!(std::isfinite(c.charge) && c.charge < 0.0)) {
      return circle +
             " holds charges of positive sign; the radii are designed for circles of negative charges, "
             "which the nucleus holds";
    }
  }
  if (!(std::isfinite(m.nucleus.charge) && m.nucleus.charge > 0.0)) {
    return "the radii are designed for a nucleus of positive charge";
  }
  return {};
}

RadiiOutcome design_ring_radii(const RingRadiiRequest& request, const ProgressFn& progress) {
  if (!ring_radii_refusal(request.model).empty() || !(request.margin > 0.0) || !std::isfinite(request.margin) ||
      !(request.maxCube > 8.0)) {
    throw std::invalid_argument("design_ring_radii: request out of range");
  }
  const auto nC = static_cast<std::int32_t>(request.model.circles.size());
  const model::ModelState s = model::ring_balance_state(in_line(request.model));
  const InnerPush push(s, request.threads);
  const Limit limit = tightest(s, push);
  if (!(limit.most > request.margin)) return too_many_charges(request, s, limit);

  const Placer placer(request, s, push);
  std::optional<Gaps> gaps = placer.place(nC, progress);
  if (!gaps) return too_many_circles(request, progress);
  return checked(request, std::move(*gaps), limit.most, progress);
}

RadiiOutcome design_radii(const RadiiRequest& request, const ProgressFn& progress) {
  const std::int32_t nC = request.circles, nQ = request.charges;
  if (nC < 1 || nC > kMostCircles || nQ < 1 || nQ > kMostCharges || !(request.margin > 0.0) ||
      !std::isfinite(request.margin) || !(request.maxCube > 8.0)) {
    throw std::invalid_argument("design_radii: request out of range");
  }
  return design_ring_radii(ring_request(request), progress);
}

}  // namespace radii
