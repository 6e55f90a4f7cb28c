#pragma once
// Snapshots made by hand for the inspector's tests: a ring of equal charges around a central
// charge, with the speed that holds it in balance worked out in closed form, and the text of
// a snapshot file laid out by the program's own free-form writer.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "recio/list_writer.hpp"
#include "snapshot/snapshot.hpp"

namespace fixture {

struct Ring {
  int charges = 3;
  double radius = 2.0;
  double tilt = 0.0;           // turn about axis 1, radians
  double chargeMass = 1e-4;    // each ring charge; the central body takes the rest of 1
  double centralCharge = 0.0;  // 0: as many as there are ring charges
  double speedFactor = 1.0;    // 1: the balanced speed
  double phase = 0.3;          // angle of the first charge
};

// The push of the other charges of a ring of n on one of them, in units of 1/r^2 pointing
// outward: the sum over k of 1 / (4 sin(k pi / n)).
inline double ring_push(int n) {
  double s = 0.0;
  for (int k = 1; k < n; ++k) s += 0.25 / std::sin(k * std::numbers::pi / n);
  return s;
}

// m v^2 / r = (Z - push) / r^2 for a charge of the ring, the central body held at the centre.
inline double balanced_speed(const Ring& ring) {
  double z = ring.centralCharge != 0.0 ? ring.centralCharge : ring.charges;
  return std::sqrt((z - ring_push(ring.charges)) / (ring.chargeMass * ring.radius));
}

// Moves the set into its centre-of-mass frame and fills the header and trailer as the writer
// does: momentum, angular momentum, largest mass and the counts.
inline void finish(snapshot::Snapshot& s) {
  snapshot::Vec3 centre, drift;
  double mass = 0.0;
  for (const auto& p : s.particles) {
    mass += p.mass;
    centre = centre + p.mass * p.pos;
    drift = drift + p.mass * p.vel;
  }
  centre = (1.0 / mass) * centre;
  drift = (1.0 / mass) * drift;
  s.header.P = {};
  s.header.L = {};
  s.header.mMax = 0.0;
  for (auto& p : s.particles) {
    p.pos = p.pos - centre;
    p.vel = p.vel - drift;
    s.header.P = s.header.P + p.mass * p.vel;
    s.header.L = s.header.L + p.mass * snapshot::cross(p.pos, p.vel);
    s.header.mMax = std::max(s.header.mMax, p.mass);
  }
  auto nP = static_cast<std::int32_t>(s.particles.size());
  s.header.nP = nP;
  s.header.nCube = static_cast<std::int32_t>(std::pow(nP + 1.0, 0.3333333333333333) + 0.5);
  s.trailer.nP = nP;
}

// Adds a ring to the particles (without finishing the snapshot).
inline void add_ring(snapshot::Snapshot& s, const Ring& ring, double speed) {
  double c = std::cos(ring.tilt);
  double t = std::sin(ring.tilt);
  for (int j = 0; j < ring.charges; ++j) {
    double phi = ring.phase + 2.0 * std::numbers::pi * j / ring.charges;
    double x = ring.radius * std::cos(phi);
    double y = ring.radius * std::sin(phi);
    double vx = -speed * std::sin(phi);
    double vy = speed * std::cos(phi);
    snapshot::Particle p;
    p.mass = ring.chargeMass;
    p.pos = {x, c * y, t * y};
    p.vel = {vx, c * vy, t * vy};
    p.radius = 1e-3;
    p.charge = -1.0;
    s.particles.push_back(p);
  }
}

inline snapshot::Snapshot central_body(double charge, double mass) {
  snapshot::Snapshot s;
  s.name = "fixture";
  s.header.hdrValue = 0.05;
  s.header.kD = 1.11265e-19;
  s.trailer = {100, 0, 2.0e-26, 4.86e-12, 1.0e-16 / 4.86e-12};
  snapshot::Particle body;
  body.mass = mass;
  body.charge = charge;
  body.radius = 3e-3;
  s.particles.push_back(body);
  return s;
}

inline snapshot::Snapshot ring_snapshot(const Ring& ring) {
  double z = ring.centralCharge != 0.0 ? ring.centralCharge : ring.charges;
  snapshot::Snapshot s = central_body(z, 1.0 - ring.charges * ring.chargeMass);
  add_ring(s, ring, balanced_speed(ring) * ring.speedFactor);
  finish(s);
  return s;
}

// One charge on each of several circles: charge i at distance radius[i] from the central body
// and angle phase[i] in the 1-2 plane, the plane then turned by `tilt` about axis 1. Each gets
// the speed at which m v^2 / r is the radial pull on it with the central body held at the
// centre: the body's pull Z / r^2 (Z the number of charges) less the outward part of the
// others' pushes, (r_i - r_j) . u_i / |r_i - r_j|^3 with u_i the unit vector out to charge i.
// Then the set is moved into its centre-of-mass frame, as the writer does.
inline snapshot::Snapshot lone_charges(const std::vector<double>& radius,
                                      const std::vector<double>& phase, double chargeMass = 1e-3,
                                      double tilt = 0.1) {
  std::size_t n = radius.size();
  double z = static_cast<double>(n);
  snapshot::Snapshot s = central_body(z, 1.0 - z * chargeMass);
  double c = std::cos(tilt), t = std::sin(tilt);
  for (std::size_t i = 0; i < n; ++i) {
    double ux = std::cos(phase[i]), uy = std::sin(phase[i]);
    double xi = radius[i] * ux, yi = radius[i] * uy;
    double pull = z / (radius[i] * radius[i]);
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      double dx = xi - radius[j] * std::cos(phase[j]), dy = yi - radius[j] * std::sin(phase[j]);
      double d = std::sqrt(dx * dx + dy * dy);
      pull -= (dx * ux + dy * uy) / (d * d * d);
    }
    double v = std::sqrt(pull * radius[i] / chargeMass);
    snapshot::Particle p;
    p.mass = chargeMass;
    p.pos = {xi, c * yi, t * yi};
    p.vel = {-v * uy, c * v * ux, t * v * ux};
    p.radius = 1e-3;
    p.charge = -1.0;
    s.particles.push_back(p);
  }
  finish(s);
  return s;
}

// Circles of equal charges about a central charge `centralCharge`, in the 1-2 plane: circle i
// of `charges[i]` charges at `radius[i]`, its first at angle `phase[i]`. Every charge of a
// circle gets the speed at which m v^2 / r is the radial pull on its first charge with the
// central body held at the centre: the body's, Z / r^2, less the outward part of every other
// charge's push. Where each circle is turned against its neighbours by 0 or half the angle
// between its charges, every charge of a circle feels that pull and none along its circle: the
// circles are balanced, as ringinit balances them. Then the set is moved into its centre-of-mass
// frame.
struct Circle {
  int charges = 3;
  double radius = 1.0;
  double phase = 0.0;
};
inline snapshot::Snapshot circles_snapshot(double centralCharge, double chargeMass,
                                          const std::vector<Circle>& circles) {
  int total = 0;
  for (const Circle& c : circles) total += c.charges;
  snapshot::Snapshot s = central_body(centralCharge, 1.0 - total * chargeMass);
  for (const Circle& c : circles) {
    for (int j = 0; j < c.charges; ++j) {
      const double phi = c.phase + 2.0 * std::numbers::pi * j / c.charges;
      snapshot::Particle p;
      p.mass = chargeMass;
      p.pos = {c.radius * std::cos(phi), c.radius * std::sin(phi), 0.0};
      p.radius = 1e-3;
      p.charge = -1.0;
      s.particles.push_back(p);
    }
  }
  std::size_t first = 1;
  for (const Circle& c : circles) {
    const snapshot::Vec3 at = s.particles[first].pos;
    const snapshot::Vec3 out = (1.0 / c.radius) * at;
    double pull = centralCharge / (c.radius * c.radius);
    for (std::size_t k = 1; k < s.particles.size(); ++k) {
      if (k == first) continue;
      const snapshot::Vec3 d = at - s.particles[k].pos;
      const double r = std::sqrt(snapshot::dot(d, d));
      pull -= snapshot::dot(d, out) / (r * r * r);
    }
    const double v = std::sqrt(pull * c.radius / chargeMass);
    for (int j = 0; j < c.charges; ++j) {
      snapshot::Particle& p = s.particles[first + static_cast<std::size_t>(j)];
      p.vel = {-v * p.pos.y / c.radius, v * p.pos.x / c.radius, 0.0};
    }
    first += static_cast<std::size_t>(c.charges);
  }
  finish(s);
  return s;
}

// The file text: header, particle and trailer records as the snapshot writer lays them out,
// each line ended by CR LF.
inline std::string snapshot_text(const snapshot::Snapshot& s) {
  std::string text;
  auto put = [&](recio::ListLayout& record) {
    for (const std::string& line : record.finish()) text += line + "\r\n";
  };
  const snapshot::Header& h = s.header;
  recio::ListLayout header;
  for (double v : {0.0, h.mMax, 0.0, 0.0, h.P.x, h.P.y, h.P.z, h.L.x, h.L.y, h.L.z}) header.real(v);
  for (int i = 0; i < 6; ++i) header.real(0.0);
  header.real(h.hdrValue);
  header.integer(1);
  header.integer(1);
  header.integer(h.nP);
  header.real(1.0);
  header.real(0.5);
  header.real(0.25);
  header.integer(h.nCube);
  header.real(h.kD);
  put(header);
  for (const snapshot::Particle& p : s.particles) {
    recio::ListLayout record;
    for (double v : {p.mass, p.pos.x, p.pos.y, p.pos.z, p.vel.x, p.vel.y, p.vel.z}) record.real(v);
    for (int i = 0; i < 6; ++i) record.real(0.0);
    record.real(p.radius);
    record.real(0.0);
    record.real(p.charge);
    put(record);
  }
  recio::ListLayout trailer;
  trailer.integer(s.trailer.trlValue);
  trailer.integer(s.trailer.nP);
  trailer.real(s.trailer.mTot);
  trailer.real(s.trailer.lU);
  trailer.real(s.trailer.vInv);
  for (int i = 0; i < 11; ++i) trailer.integer(0);
  put(trailer);
  return text;
}

// The text of a balanced ring about its central charge (ring_snapshot's defaults), turned by
// `tilt` radians about axis 1.
inline std::string ring_text(double tilt = 0.0) { return snapshot_text(ring_snapshot({.tilt = tilt})); }

// The text with its `token`-th blank-separated item (from 1) replaced; `line`, when given,
// gets the line it stands on. An empty string when there is no such item.
inline std::string with_token(const std::string& text, int token, const std::string& replacement,
                              long* line = nullptr) {
  long at = 1;
  int seen = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') ++at;
    if (c == ' ' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    std::size_t end = text.find_first_of(" \r\n", i);
    if (++seen == token) {
      if (line) *line = at;
      return text.substr(0, i) + replacement + text.substr(end);
    }
    i = end;
  }
  return {};
}

}  // namespace fixture
