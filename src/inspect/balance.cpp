// Energies and the force balance: for every charge, the Coulomb pull toward the axis against
// the mass times the speed squared over the distance from the axis, both seen from the central
// body; and for the central body, that the pulls on it cancel, so that it stays where the
// circles have their centre.
#include <algorithm>
#include <cmath>

#include "inspect/checks.hpp"

namespace inspect {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::size_t kOnAxisNamed = 20;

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
  double residual = 0.0;  // the gap relative to m v^2 / r; infinite for a charge at rest
  double limit = kResidualLimit;
  double excess = 0.0;
  bool balanced = true;
};

Judgement judge(const Particle& p, const Motion& m, double outwardField, double fieldResolved) {
  double pull = -p.charge * outwardField;
  double need = p.mass * m.speed * m.speed / m.rho;
  double gap = std::fabs(pull - need);
  double resolvable = std::fabs(p.charge) * fieldResolved;
  double allowed = std::max(kResidualLimit * need, resolvable);
  Judgement j;
  j.balanced = gap <= allowed;
  if (resolvable > kResidualLimit * need) j.limit = resolvable / need;
  if (gap == 0.0) return j;
  j.residual = gap / need;
  j.excess = gap / allowed;
  return j;
}

CircleReport check_circle(const Snapshot& snap, const std::vector<std::size_t>& members,
                          const ForceField& field, const Frame& frame) {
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
  for (std::size_t k : members) {
    motions.push_back(motion_of(snap.particles[k], frame));
    radii += motions.back().rho;
    speeds += motions.back().speed;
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
  }
  return c;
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
  d.virial = d.potential != 0.0 ? 2.0 * d.kinetic / std::fabs(d.potential) : 0.0;
  d.everyCharge = field.everyCharge;
  d.perCircle = field.perCircle;
  d.pairTerms = field.pairTerms;
  d.centralForce = norm(snap.particles[0].charge * field.at(0).field);
  d.centralRelative = field.centralScale > 0.0 ? d.centralForce / field.centralScale : 0.0;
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
  for (const auto& members : grouping.circles) {
    d.circles.push_back(check_circle(snap, members, field, d.frame));
    const CircleReport& c = d.circles.back();
    const CircleReport* worst = d.circles.size() == 1 ? nullptr : &d.circles[d.worstCircle - 1];
    if (!worst || worse(!c.balanced(), c.excess, !worst->balanced(), worst->excess)) {
      d.largestResidual = c.residual;
      d.worstLimit = c.limit;
      d.worstCircle = d.circles.size();
    }
    if (!(c.pullSpread <= c.spreadLimit)) {
      d.warnings.push_back("circle " + std::to_string(d.circles.size()) +
                           ": the pulls on its summed charges differ by " +
                           number_text(c.pullSpread) +
                           " of their mean, so the charges whose forces were not summed are "
                           "judged against a mean that may not be theirs");
    }
  }
}

}  // namespace inspect
