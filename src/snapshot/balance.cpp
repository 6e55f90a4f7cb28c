// Energies and the force balance: for every charge, the Coulomb pull toward the axis against
// the mass times the speed squared over the distance from the axis, both seen from the central
// body; and for the central body, the pull on it against what its recoil from the turning
// charges needs (see CentralReport).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "snapshot/checks.hpp"

namespace snapshot {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::size_t kOnAxisNamed = 20;
constexpr std::size_t kNotFiniteNamed = 20;

// Which of two charges is further out of balance: one out of balance before one in balance,
// then the larger excess; an excess that is not a number counts as the worst.
bool worse(bool candidateOut, double candidate, bool currentOut, double current) {
  if (candidateOut != currentOut) return candidateOut;
  if (std::isnan(current)) return false;
  return std::isnan(candidate) || candidate > current;
}

// Where a charge stands and how it moves, seen from the frame.
struct Motion {
  Vec3 outward;  // unit vector from the axis to the charge
  double rho = 0.0;
  double speed = 0.0;
};

Motion motion_of(const Particle& p, const Frame& frame) {
  Motion m;
  Vec3 out = off_axis(p.pos - frame.body, frame.axis);
  m.rho = norm(out);
  m.outward = (1.0 / m.rho) * out;
  m.speed = norm(p.vel - frame.bodyVelocity);
  return m;
}

// The smallest change in a field that the positions it is summed from can resolve.
double resolvable_field(double sensitivity) {
  double change = 2.0 * kPositionShift * sensitivity;
  // A sensitivity too large for a double comes from charges almost on top of each other, whose
  // field overflows as well: nothing is then resolved, and nothing is let through for it.
  return std::isfinite(change) ? change : 0.0;
}

// One charge judged: the pull toward the axis against m v^2 / r. The gap between them may be
// kResidualLimit of m v^2 / r, or what the positions can resolve of the pull where that is
// more; `excess` is the gap over what it may be (above 1 out of balance).
struct Judgement {
  double residual = 0.0;  // the gap relative to the measure; infinite for a charge at rest
  double limit = kResidualLimit;
  double excess = 0.0;
  bool balanced = true;
  bool finite = true;  // false: the pull or the need is not a finite number
};

// The gap between a pull and what the motion needs, measured against `measure` (m v^2 / r for
// a charge): it may be kResidualLimit of the measure, or `resolvable`, what the positions can
// resolve of the pull, where that is more. A pull or need that is not a finite number (the
// arithmetic overflowed) is out of balance, never passed.
Judgement weigh(double gap, double measure, double resolvable, bool finite) {
  double allowed = std::max(kResidualLimit * measure, resolvable);
  Judgement j;
  j.finite = finite && std::isfinite(gap) && std::isfinite(measure);
  if (!j.finite) {
    j.balanced = false;
    j.residual = std::numeric_limits<double>::quiet_NaN();
    j.excess = std::numeric_limits<double>::quiet_NaN();
    return j;
  }
  j.balanced = gap <= allowed;
  if (resolvable > kResidualLimit * measure) j.limit = resolvable / measure;
  if (gap == 0.0) return j;
  j.residual = gap / measure;
  j.excess = gap / allowed;
  return j;
}

Judgement judge(const Particle& p, const Motion& m, double outwardField, double fieldResolved) {
  double pull = -p.charge * outwardField;
  double need = p.mass * m.speed * m.speed / m.rho;
  return weigh(std::fabs(pull - need), need, std::fabs(p.charge) * fieldResolved,
               std::isfinite(pull) && std::isfinite(need));
}

// `recoil` gets each charge's m v^2 / rho, pointing from the axis to the charge.
CircleReport check_circle(const Snapshot& snap, const std::vector<std::size_t>& members,
                          const ForceField& field, const Frame& frame, Sum3& recoil) {
  CircleReport c;
  c.members = members;
  c.charges = members.size();
  std::vector<Motion> motions;
  motions.reserve(members.size());
  long double radii = 0.0L;
  long double speeds = 0.0L;
  long double fields = 0.0L;
  long double sensitivities = 0.0L;
  double lowest = 0.0, highest = 0.0, mostSensitive = 0.0;
  double leastNeed = 0.0, mostNeed = 0.0;
  for (std::size_t k : members) {
    motions.push_back(motion_of(snap.particles[k], frame));
    const Motion& m = motions.back();
    radii += m.rho;
    speeds += m.speed;
    const double need = snap.particles[k].mass * m.speed * m.speed / m.rho;
    leastNeed = k == members.front() ? need : std::min(leastNeed, need);
    mostNeed = k == members.front() ? need : std::max(mostNeed, need);
    recoil.add(need, m.outward);
    if (!field.summed(k)) continue;
    double outward = dot(field.at(k).field, motions.back().outward);
    lowest = c.checked == 0 ? outward : std::min(lowest, outward);
    highest = c.checked == 0 ? outward : std::max(highest, outward);
    fields += outward;
    sensitivities += field.at(k).sensitivity;
    mostSensitive = std::max(mostSensitive, field.at(k).sensitivity);
    ++c.checked;
  }
  auto n = static_cast<long double>(members.size());
  c.radius = static_cast<double>(radii / n);
  c.speed = static_cast<double>(speeds / n);
  c.period = 2.0 * kPi * c.radius / c.speed;
  if (!c.judged()) {
    // No charge of the circle was summed: there is no pull to judge its charges against.
    c.residual = c.limit = c.excess = std::numeric_limits<double>::quiet_NaN();
    return c;
  }
  // The charges whose sums were not formed are judged against the mean field of those whose
  // were, and what it resolves: the charges of one circle of a snapshot stand for each other.
  auto checked = static_cast<long double>(c.checked);
  double meanField = static_cast<double>(fields / checked);
  double meanResolved = resolvable_field(static_cast<double>(sensitivities / checked));
  if (c.checked < c.charges && c.checked > 1) {
    c.pullSpread = (highest - lowest) / std::fabs(meanField);
    // Two sampled pulls, each resolved to no better than the most sensitive one's.
    double spreadResolved = 2.0 * resolvable_field(mostSensitive) / std::fabs(meanField);
    c.spreadLimit = std::max(kResidualLimit, spreadResolved);
  }
  if (c.checked > 1) {
    c.pullDifference = (highest - lowest) / std::fabs(meanField);
    const double resolved = 2.0 * resolvable_field(mostSensitive) / std::fabs(meanField);
    const bool rigid = mostNeed - leastNeed <= kResidualLimit * std::fabs(mostNeed);
    c.unevenPulls = rigid && c.pullDifference > std::max(kResidualLimit, resolved);
  }
  bool worstOut = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::size_t k = members[i];
    bool own = field.summed(k);
    double outward = own ? dot(field.at(k).field, motions[i].outward) : meanField;
    double resolved = own ? resolvable_field(field.at(k).sensitivity) : meanResolved;
    Judgement j = judge(snap.particles[k], motions[i], outward, resolved);
    if (i == 0 || worse(!j.balanced, j.excess, worstOut, c.excess)) {
      worstOut = !j.balanced;
      c.excess = j.excess;
      c.residual = j.residual;
      c.limit = j.limit;
      c.worst = k + 1;
    }
    if (!j.balanced) ++c.unbalanced;
    if (!j.finite && c.notFinite++ == 0) c.firstNotFinite = k + 1;
  }
  return c;
}

// The central body: its pull against the recoil the charges' motion needs.
CentralReport check_central(const Snapshot& snap, const ForceField& field, const Frame& frame,
                            Vec3 recoil) {
  const Particle& body = snap.particles[0];
  const PairSums& sums = field.at(0);
  CentralReport c;
  c.pull = body.charge * sums.field;
  c.recoil = recoil;
  c.scale = field.centralScale;
  c.distance = norm(frame.body - frame.centre);
  c.speed = norm(frame.bodyVelocity - frame.drift);
  double gap = length(c.pull - c.recoil);
  bool finite = std::isfinite(length(c.pull)) && std::isfinite(length(c.recoil));
  // Without any pull (charges that carry none) the residual of a recoil is infinite.
  Judgement j = weigh(gap, c.scale, std::fabs(body.charge) * resolvable_field(sums.sensitivity),
                      finite);
  c.residual = j.residual;
  c.limit = j.limit;
  c.excess = j.excess;
  c.balanced = j.balanced;
  return c;
}

std::string two_digits(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", v);
  return text;
}

std::string not_finite_text(std::size_t particle, const char* what) {
  return "particle " + std::to_string(particle) + ": " + what +
         " is not a finite number (values too large for the arithmetic, or charges all but on "
         "top of each other)";
}

}  // namespace

void energies(const Snapshot& snap, const ForceField& field, Diagnostics& d) {
  long double kinetic = 0.0L;
  for (const Particle& p : snap.particles) {
    Vec3 v = p.vel - d.frame.drift;
    kinetic += 0.5L * p.mass * dot(v, v);
  }
  d.kinetic = static_cast<double>(kinetic);
  d.potential = field.potential;
  d.energyKnown = field.energyKnown;
  d.virial = d.potential != 0.0 ? 2.0 * d.kinetic / std::fabs(d.potential) : 0.0;
  if (!std::isfinite(d.kinetic)) {
    d.problems.push_back("the kinetic energy is not a finite number: the particles' values are "
                         "too large for the arithmetic");
  }
  if (d.energyKnown && !std::isfinite(d.potential)) {
    d.problems.push_back("the Coulomb energy is not a finite number: charges all but on top of "
                         "each other, or values too large for the arithmetic");
  }
  d.everyCharge = field.everyCharge;
  d.perCircle = field.perCircle;
  d.circlesSummed = field.circlesSummed;
  d.pairTerms = field.pairTerms;
}

void balance(const Snapshot& snap, const Grouping& grouping, const ForceField& field,
             Diagnostics& d) {
  for (std::size_t k : grouping.onAxis) {
    d.onAxis.push_back(k + 1);
    if (d.onAxis.size() <= kOnAxisNamed) {
      d.problems.push_back("charge " + std::to_string(k + 1) +
                           " sits on the rotation axis, on no circle");
    }
  }
  if (d.onAxis.size() > kOnAxisNamed) {
    d.problems.push_back("and " + std::to_string(d.onAxis.size() - kOnAxisNamed) +
                         " more charges on the rotation axis");
  }
  Sum3 recoil;
  std::size_t notFiniteNamed = 0;
  for (const auto& members : grouping.circles) {
    d.circles.push_back(check_circle(snap, members, field, d.frame, recoil));
    const CircleReport& c = d.circles.back();
    if (c.notFinite > 0 && notFiniteNamed++ < kNotFiniteNamed) {
      d.problems.push_back(not_finite_text(c.firstNotFinite, "the pull on it or its m v^2 / r") +
                           (c.notFinite > 1 ? " (and " + std::to_string(c.notFinite - 1) +
                                                  " more of circle " +
                                                  std::to_string(d.circles.size()) + ")"
                                            : ""));
    }
    // A circle that was not judged has no worst charge to offer.
    const CircleReport* worst = d.worstCircle == 0 ? nullptr : &d.circles[d.worstCircle - 1];
    if (c.judged() &&
        (!worst || worse(!c.balanced(), c.excess, !worst->balanced(), worst->excess))) {
      d.largestResidual = c.residual;
      d.worstLimit = c.limit;
      d.worstCircle = d.circles.size();
    }
    if (c.unevenPulls && !c.balanced()) {
      d.balanceNotes.push_back(
          "circle " + std::to_string(d.circles.size()) +
          " turns rigidly, but the pulls on its charges differ by " + two_digits(c.pullDifference) +
          " of their mean: the other charges stand differently around each of them, and no "
          "rigid rotation balances them all (a ring model balances the first charge of each "
          "circle, or the pulls averaged over the circles' phases: docs/models.md)");
    }
    if (!(c.pullSpread <= c.spreadLimit)) {
      d.warnings.push_back("circle " + std::to_string(d.circles.size()) +
                           ": the pulls on its summed charges differ by " +
                           number_text(c.pullSpread) +
                           " of their mean, so the charges whose forces were not summed are "
                           "judged against a mean that may not be theirs");
    }
  }
  std::size_t unjudged = d.circles.size() - d.circlesSummed;
  if (unjudged > 0) {
    d.warnings.push_back(std::to_string(unjudged) + " of the " + std::to_string(d.circles.size()) +
                         " circles are not judged: beyond " + std::to_string(kCirclesAlwaysSummed) +
                         " circles the budget sums one charge on each of " +
                         std::to_string(d.circlesSummed) + " evenly spaced circles only");
  }
  d.central = check_central(snap, field, d.frame, recoil.value());
  if (std::isnan(d.central.residual)) {
    d.problems.push_back(not_finite_text(1, "the pull on the central body or its recoil"));
  }
  // The culprit: the central body when it is out of balance and further beyond its limit than
  // the worst charge.
  const CircleReport* worst = d.worstCircle > 0 ? &d.circles[d.worstCircle - 1] : nullptr;
  bool chargeOut = worst && !worst->balanced();
  if (!d.central.balanced &&
      (!chargeOut || worse(true, d.central.excess, true, worst->excess))) {
    d.culprit = 1;
  } else if (chargeOut) {
    d.culprit = worst->worst;
  }
}

}  // namespace snapshot
