#include "inspect/diagnostics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "inspect/circles.hpp"
#include "inspect/forces.hpp"

namespace inspect {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kThird = 0.3333333333333333;

// How far the header's totals may stray from the recomputed ones, relative to the size the
// sum would have if every term pointed the same way: rounding of 16-digit values is far below.
constexpr double kTotalsAgree = 1e-12;

std::string number(double v) {
  std::ostringstream s;
  s.precision(16);
  s << v;
  return s.str();
}

std::string vector_text(Vec3 v) {
  return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The cube-root count the writer puts in the header: the nearest integer to (nP + 1)^(1/3),
// computed with the same real power.
std::int32_t cube_count(std::int32_t nP) {
  double x = std::pow(static_cast<double>(nP + 1), kThird);
  return static_cast<std::int32_t>(x + 0.5);
}

bool all_finite(const Snapshot& snap, std::vector<std::string>& problems) {
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const Particle& p = snap.particles[k];
    if (!std::isfinite(p.mass) || !finite(p.pos) || !finite(p.vel) || !std::isfinite(p.charge)) {
      problems.push_back("particle " + std::to_string(k + 1) +
                         " has a value that is not a finite number");
      return false;
    }
  }
  return true;
}

void masses(const Snapshot& snap, std::vector<std::string>& problems) {
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    if (snap.particles[k].mass < 0.0) {
      problems.push_back("particle " + std::to_string(k + 1) + " has a negative mass");
      return;
    }
  }
}

void totals(const Snapshot& snap, Diagnostics& d) {
  long double mass = 0.0L;
  long double charge = 0.0L;
  Sum3 momentum;
  Sum3 spin;
  long double momentumScale = 0.0L;
  long double spinScale = 0.0L;
  for (const Particle& p : snap.particles) {
    mass += p.mass;
    charge += p.charge;
    d.largestMass = std::max(d.largestMass, p.mass);
    momentum.add(p.mass, p.vel);
    spin.add(p.mass, cross(p.pos, p.vel));
    momentumScale += std::fabs(p.mass) * norm(p.vel);
    spinScale += std::fabs(p.mass) * norm(p.pos) * norm(p.vel);
  }
  d.particles = snap.particles.size();
  d.totalMass = static_cast<double>(mass);
  d.netCharge = static_cast<double>(charge);
  d.momentum = momentum.value();
  d.angularMomentum = spin.value();

  const Header& h = snap.header;
  auto& problems = d.problems;
  if (snap.trailer.nP != h.nP) {
    problems.push_back("the trailer counts " + std::to_string(snap.trailer.nP) +
                       " particles, the header " + std::to_string(h.nP));
  }
  if (h.nCube != cube_count(h.nP)) {
    problems.push_back("header item 24 is " + std::to_string(h.nCube) + ", the cube-root count of " +
                       std::to_string(h.nP) + " particles is " + std::to_string(cube_count(h.nP)));
  }
  if (std::fabs(d.totalMass - 1.0) > kTotalsAgree) {
    problems.push_back("the masses add up to " + number(d.totalMass) +
                       ", not 1 (masses are counted in the total mass)");
  }
  if (std::fabs(h.mMax - d.largestMass) > 1e-15 * std::fabs(d.largestMass)) {
    problems.push_back("the header's largest mass " + number(h.mMax) + " differs from the largest particle mass " +
                       number(d.largestMass));
  }
  if (norm(h.P - d.momentum) > kTotalsAgree * static_cast<double>(momentumScale)) {
    problems.push_back("the header's momentum " + vector_text(h.P) +
                       " differs from the recomputed " + vector_text(d.momentum));
  }
  if (norm(h.L - d.angularMomentum) > kTotalsAgree * static_cast<double>(spinScale)) {
    problems.push_back("the header's angular momentum " + vector_text(h.L) +
                       " differs from the recomputed " + vector_text(d.angularMomentum));
  }
}

void frame_checks(const Snapshot& snap, Diagnostics& d) {
  double farthest = 0.0;
  double fastest = 0.0;
  for (const Particle& p : snap.particles) {
    farthest = std::max(farthest, norm(p.pos));
    fastest = std::max(fastest, norm(p.vel));
  }
  if (norm(d.frame.centre) > kTotalsAgree * farthest) {
    d.problems.push_back("the centre of mass " + vector_text(d.frame.centre) +
                         " is not at the origin");
  }
  if (norm(d.frame.drift) > kTotalsAgree * fastest) {
    d.problems.push_back("the centre of mass moves with " + vector_text(d.frame.drift));
  }
  if (d.frame.source == AxisSource::planeNormal) {
    d.warnings.push_back(
        "the angular momentum is about zero: the rotation axis is the normal of the charges' plane");
  } else if (d.frame.source == AxisSource::fileAxis3 && snap.particles.size() > 1) {
    d.warnings.push_back("no rotation axis can be found: axis 3 of the file is used");
  }
}

void energies(const Snapshot& snap, const ForceField& field, Diagnostics& d) {
  long double kinetic = 0.0L;
  for (const Particle& p : snap.particles) {
    Vec3 v = p.vel - d.frame.drift;
    kinetic += 0.5L * p.mass * dot(v, v);
  }
  d.kinetic = static_cast<double>(kinetic);
  d.potential = field.potential;
  d.virial = d.potential != 0.0 ? 2.0 * d.kinetic / std::fabs(d.potential) : 0.0;
  d.fromFirstCharges = field.fromFirstCharges;
  d.centralForce = norm(field.force[0]);
  d.centralRelative = field.centralScale > 0.0 ? d.centralForce / field.centralScale : 0.0;
}

// A residual that is not a number (no speed and no pull to compare) counts as the worst.
bool worse(double candidate, double current) {
  if (std::isnan(current)) return false;
  return std::isnan(candidate) || candidate > current;
}

// The relative residual of one charge: its pull toward the axis against m v^2 / r.
double residual_of(const Particle& p, Vec3 force, const Frame& frame, double& rho, double& speed) {
  Vec3 out = off_axis(p.pos - frame.centre, frame.axis);
  rho = norm(out);
  Vec3 v = p.vel - frame.drift;
  speed = norm(v);
  double pull = -dot(force, out) / rho;
  double need = p.mass * speed * speed / rho;
  double gap = std::fabs(pull - need);
  if (gap == 0.0) return 0.0;
  return gap / need;  // infinite for a charge at rest that feels a pull
}

void balance(const Snapshot& snap, const Grouping& grouping, const ForceField& field,
             Diagnostics& d) {
  if (field.clashA != field.clashB) {
    d.problems.push_back("particles " + std::to_string(field.clashA + 1) + " and " +
                         std::to_string(field.clashB + 1) + " sit at the same place");
  }
  for (std::size_t k : grouping.onAxis) {
    d.problems.push_back("charge " + std::to_string(k + 1) +
                         " sits on the rotation axis, on no circle");
  }
  for (const auto& members : grouping.circles) {
    CircleReport c;
    c.members = members;
    c.charges = members.size();
    long double radii = 0.0L;
    long double speeds = 0.0L;
    for (std::size_t k : members) {
      double rho = 0.0;
      double speed = 0.0;
      double r = residual_of(snap.particles[k], field.force[k], d.frame, rho, speed);
      radii += rho;
      speeds += speed;
      if (!field.known[k]) continue;
      ++c.checked;
      if (c.checked == 1 || worse(r, c.residual)) {
        c.residual = r;
        c.worst = k + 1;
      }
    }
    c.radius = static_cast<double>(radii / static_cast<long double>(members.size()));
    c.speed = static_cast<double>(speeds / static_cast<long double>(members.size()));
    c.period = 2.0 * kPi * c.radius / c.speed;
    d.circles.push_back(c);
    if (d.circles.size() == 1 || worse(c.residual, d.largestResidual)) {
      d.largestResidual = c.residual;
      d.worstCircle = d.circles.size();
    }
  }
}

}  // namespace

bool Diagnostics::balanced() const {
  for (const CircleReport& c : circles) {
    if (!(c.residual <= kResidualLimit)) return false;
  }
  return true;
}

Diagnostics diagnose(const Snapshot& snap, std::size_t allPairsLimit) {
  Diagnostics d;
  d.particles = snap.particles.size();
  d.finiteValues = all_finite(snap, d.problems);
  if (!d.finiteValues) return d;
  masses(snap, d.problems);
  totals(snap, d);
  d.frame = find_frame(snap);
  d.tiltDegrees = std::acos(std::clamp(d.frame.axis.z, -1.0, 1.0)) * 180.0 / kPi;
  frame_checks(snap, d);

  Grouping grouping = group_circles(snap, d.frame);
  ForceField field = coulomb_forces(snap, grouping, allPairsLimit);
  energies(snap, field, d);
  balance(snap, grouping, field, d);

  if (snap.strayCount > 0) {
    d.warnings.push_back(std::to_string(snap.strayCount) +
                         " fixed setting(s) or spare field(s) differ from the usual values");
  }
  if (!(snap.trailer.lU > 0.0 && snap.trailer.vInv > 0.0 && snap.trailer.mTot > 0.0)) {
    d.warnings.push_back("the trailer's units are not all positive: no SI scales can be shown");
  }
  return d;
}

}  // namespace inspect
