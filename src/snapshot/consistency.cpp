// The file against itself: values that are numbers, the header's totals against the
// particles, the centre of mass at the origin and at rest, no two particles at one place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <tuple>

#include "snapshot/checks.hpp"

namespace snapshot {

namespace {

constexpr std::size_t kValuesNamed = 20;

// How far the header's totals may stray from the recomputed ones, relative to the size the
// sum would have if every term pointed the same way: rounding of 16-digit values is far below.
constexpr double kTotalsAgree = 1e-12;

// Beyond this size a particle's value cannot be worked with: the checks square positions,
// velocities and their differences, sum three such squares and multiply them by masses, and
// (2e150)^2 * 3 is still within the range of a double while (1.4e154)^2 is not. No snapshot
// comes near it; a value this large is a damaged one.
constexpr double kLargestValue = 1e150;

std::string not_finite(const std::string& where, long line, double v) {
  std::string text = where;
  if (line > 0) text += " on line " + std::to_string(line);
  return text + " holds " + number_text(v) + ", not a finite number";
}

// Header, trailer and particle items as a snapshot made in memory holds them.
struct Value {
  std::string where;
  double v;
};

void scan_held_values(const Snapshot& snap, std::vector<Value>& found, std::int64_t& count,
                      std::int64_t& particles) {
  auto check = [&](const std::string& where, double v) {
    if (std::isfinite(v)) return true;
    ++count;
    if (found.size() < kValuesNamed) found.push_back({where, v});
    return false;
  };
  const Header& h = snap.header;
  check("header item 2", h.mMax);
  double header[] = {h.P.x, h.P.y, h.P.z, h.L.x, h.L.y, h.L.z};
  for (int i = 0; i < 6; ++i) check("header item " + std::to_string(5 + i), header[i]);
  check("header item 17", h.hdrValue);
  check("header item 25", h.kD);
  check("trailer item 3", snap.trailer.mTot);
  check("trailer item 4", snap.trailer.lU);
  check("trailer item 5", snap.trailer.vInv);
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const Particle& p = snap.particles[k];
    double items[] = {p.mass, p.pos.x, p.pos.y, p.pos.z, p.vel.x, p.vel.y, p.vel.z, p.radius, p.charge};
    int numbers[] = {1, 2, 3, 4, 5, 6, 7, 14, 16};
    bool clean = true;
    for (int i = 0; i < 9; ++i) {
      if (std::isfinite(items[i])) continue;
      clean = false;
      check("particle " + std::to_string(k + 1) + " item " + std::to_string(numbers[i]), items[i]);
    }
    if (!clean) ++particles;
  }
}

// Values of the particles too large to be worked with; the first few are named.
void scan_large_values(const Snapshot& snap, std::vector<Value>& found, std::int64_t& count,
                       std::int64_t& particles) {
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const Particle& p = snap.particles[k];
    double items[] = {p.mass, p.pos.x, p.pos.y, p.pos.z, p.vel.x, p.vel.y, p.vel.z, p.charge};
    int numbers[] = {1, 2, 3, 4, 5, 6, 7, 16};
    bool clean = true;
    for (int i = 0; i < 8; ++i) {
      if (!(std::fabs(items[i]) > kLargestValue)) continue;
      clean = false;
      ++count;
      if (found.size() < kValuesNamed) {
        std::string where = "particle " + std::to_string(k + 1) + " item ";
        found.push_back({where + std::to_string(numbers[i]), items[i]});
      }
    }
    if (!clean) ++particles;
  }
}

// A total worked out from the particles, with the size it would have if all its terms were
// aligned: both must be finite numbers for the header's value to be judged against it.
bool finite_total(const char* what, Vec3 total, long double scale, Diagnostics& d) {
  if (std::isfinite(total.x) && std::isfinite(total.y) && std::isfinite(total.z) &&
      std::isfinite(static_cast<double>(scale))) {
    return true;
  }
  d.problems.push_back(std::string("the ") + what +
                       " worked out from the particles is not a finite number: their values "
                       "are too large for the arithmetic");
  return false;
}

}  // namespace

std::string number_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0.0 ? "infinity" : "-infinity";
  std::ostringstream s;
  s.precision(16);
  s << v;
  return s.str();
}

std::string vector_text(Vec3 v) {
  return "(" + number_text(v.x) + ", " + number_text(v.y) + ", " + number_text(v.z) + ")";
}

bool finite_values(const Snapshot& snap, Diagnostics& d) {
  std::int64_t count = snap.nonFiniteCount;
  std::int64_t particles = snap.nonFiniteParticles;
  if (count > 0) {
    // Read from a file: the reader kept where each one stood.
    for (const NonFiniteValue& n : snap.nonFinite) {
      d.problems.push_back(not_finite(n.where, n.line, n.value));
    }
  } else {
    std::vector<Value> found;
    scan_held_values(snap, found, count, particles);
    for (const Value& v : found) d.problems.push_back(not_finite(v.where, 0, v.v));
  }
  if (count > static_cast<std::int64_t>(kValuesNamed)) {
    d.problems.push_back("and " + std::to_string(count - static_cast<std::int64_t>(kValuesNamed)) +
                         " more values that are not finite numbers");
  }
  if (particles > 0) return false;

  std::vector<Value> large;
  count = 0;
  scan_large_values(snap, large, count, particles);
  for (const Value& v : large) {
    d.problems.push_back(v.where + " holds " + number_text(v.v) +
                         ", too large for the checks, which square it (they take values up "
                         "to " + number_text(kLargestValue) + ")");
  }
  if (count > static_cast<std::int64_t>(kValuesNamed)) {
    d.problems.push_back("and " + std::to_string(count - static_cast<std::int64_t>(kValuesNamed)) +
                         " more values too large to work with");
  }
  return particles == 0;
}

void totals(const Snapshot& snap, Diagnostics& d) {
  // Masses that are not positive: an integrator cannot move such a particle (the forecast holds
  // it where it is, LAMMPS refuses it). A negative mass is a problem, a zero one a warning.
  std::size_t negative = 0, zero = 0, firstNegative = 0, firstZero = 0;
  for (std::size_t k = 0; k < snap.particles.size(); ++k) {
    const double m = snap.particles[k].mass;
    if (m < 0.0 && negative++ == 0) firstNegative = k + 1;
    if (m == 0.0 && zero++ == 0) firstZero = k + 1;
  }
  auto others = [](std::size_t count, const char* what) {
    return count > 1 ? " (and " + std::to_string(count - 1) + " more " + what + ")" : std::string();
  };
  const std::string held =
      ": the forecast holds such a particle where it is, and the LAMMPS export refuses it";
  if (negative > 0) {
    d.problems.push_back("particle " + std::to_string(firstNegative) + " has a negative mass" +
                         others(negative, "particles") + held);
  }
  if (zero > 0) {
    d.warnings.push_back("particle " + std::to_string(firstZero) + " has no mass" +
                         others(zero, "particles") + held);
  }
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
  d.totalMass = static_cast<double>(mass);
  d.netCharge = static_cast<double>(charge);
  d.momentum = momentum.value();
  d.angularMomentum = spin.value();

  // Every comparison is written so that a NaN in the header fails it.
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
  if (!(std::fabs(d.totalMass - 1.0) <= kTotalsAgree)) {
    problems.push_back("the masses add up to " + number_text(d.totalMass) +
                       ", not 1 (masses are counted in the total mass)");
  }
  if (!(std::fabs(h.mMax - d.largestMass) <= 1e-15 * std::fabs(d.largestMass))) {
    problems.push_back("the header's largest mass " + number_text(h.mMax) +
                       " differs from the largest particle mass " + number_text(d.largestMass));
  }
  if (finite_total("momentum", d.momentum, momentumScale, d) &&
      !(norm(h.P - d.momentum) <= kTotalsAgree * static_cast<double>(momentumScale))) {
    problems.push_back("the header's momentum " + vector_text(h.P) +
                       " differs from the recomputed " + vector_text(d.momentum));
  }
  if (finite_total("angular momentum", d.angularMomentum, spinScale, d) &&
      !(norm(h.L - d.angularMomentum) <= kTotalsAgree * static_cast<double>(spinScale))) {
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
  if (d.frame.source == AxisSource::fileAxis3 && snap.particles.size() > 1) {
    d.warnings.push_back("no rotation axis can be found: axis 3 of the file is used");
  } else if (d.frame.spinless && snap.particles.size() > 1) {
    d.warnings.push_back(
        "the angular momentum is about zero: the rotation axis is the normal of the charges' plane");
  }
}

void same_places(const Snapshot& snap, Diagnostics& d) {
  const auto& ps = snap.particles;
  std::vector<std::size_t> order(ps.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto key = [&](std::size_t k) { return std::tuple(ps[k].pos.x, ps[k].pos.y, ps[k].pos.z); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return key(a) < key(b) || (key(a) == key(b) && a < b);
  });
  // Of all particles that share a place, the pair with the lowest numbers is named.
  std::size_t first = ps.size(), second = ps.size();
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (key(order[i]) != key(order[i - 1])) continue;
    std::size_t a = order[i - 1], b = order[i];
    if (a < first || (a == first && b < second)) {
      first = a;
      second = b;
    }
  }
  if (first < ps.size()) {
    d.problems.push_back("particles " + std::to_string(first + 1) + " and " +
                         std::to_string(second + 1) + " sit at the same place");
  }
}

}  // namespace snapshot
