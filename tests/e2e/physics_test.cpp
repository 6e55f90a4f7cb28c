// The snapshot as physics. From its own numbers alone (masses in the total mass, lengths in
// lU, velocities in lU per tU, and a Coulomb force q1*q2/r^2 between two charges), every circle
// charge must be held on its circle by exactly the net Coulomb pull of all the other charges,
// and the totals in the header must be those of the particle records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/snapshot_file.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::ParamFile;
namespace rec = test_support;
using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec position(const e2e::Particle& p) { return {p.x[0], p.x[1], p.x[2]}; }
Vec velocity(const e2e::Particle& p) { return {p.v[0], p.v[1], p.v[2]}; }

struct Model {
  std::string name;
  ParamFile parameters;
  double tilt;
  std::vector<std::pair<std::string, std::string>> files;  // further input files
};

std::vector<Model> models() {
  std::vector<Model> list;
  // Computed radii R, 2R, 3R; alternating start phases; a tilted plane.
  list.push_back({"TiltedThreeCirclesOfFour",
                  ParamFile().set(rec::kNC, 3).set(rec::kNQ, 4).set(rec::kNA, 30).set(rec::kTilt, "0.7"),
                  0.7,
                  {}});
  // Radii and start phases from files; a tilt the other way.
  list.push_back({"RadiiAndPhasesFromFiles",
                  ParamFile()
                      .set(rec::kNC, 4)
                      .set(rec::kNQ, 2)
                      .set(rec::kIRad, 1)
                      .set(rec::kIPhsFile, 1)
                      .set(rec::kTilt, "-0.4"),
                  -0.4,
                  {{"radii.dat", "1 0.8\r\n2 2.0\r\n3 3.5\r\n4 5.5\r\n"},
                   {"KoVaCfi0.dat", "1 0.3\r\n2 1.1\r\n3 2.0\r\n4 0.1\r\n"}}});
  return list;
}

class Physics : public ::testing::TestWithParam<Model> {
 protected:
  e2e::Snapshot run_model() {
    const Model& m = GetParam();
    m.parameters.write(dir_.path());
    for (const auto& [name, content] : m.files) dir_.write(name, content);
    const test_support::Outcome out = dir_.run();
    EXPECT_EQ(out.status, 0) << out.out << out.err;
    return e2e::read_snapshot(dir_.read("snap.dat"));
  }
  test_support::RunFolder dir_;
};

TEST_P(Physics, EveryChargeIsHeldOnItsCircleByTheCoulombPull) {
  const e2e::Snapshot snap = run_model();
  const std::vector<e2e::Particle>& ps = snap.particles;
  ASSERT_GT(ps.size(), 2u);

  double total = 0.0;
  for (const e2e::Particle& p : ps) total += p.mass;
  EXPECT_NEAR(total, 1.0, 1e-14);
  EXPECT_EQ(ps[0].chg, static_cast<double>(ps.size() - 1));

  // The circles turn about the central body, which moves with the centring only.
  const Vec centre = position(ps[0]);
  const Vec centre_velocity = velocity(ps[0]);
  for (std::size_t k = 1; k < ps.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const e2e::Particle& q = ps[k];
    ASSERT_EQ(q.chg, -1.0);
    Vec force{0.0, 0.0, 0.0};
    for (std::size_t j = 0; j < ps.size(); ++j) {
      if (j == k) continue;
      const Vec d = minus(position(q), position(ps[j]));
      const double r = std::sqrt(dot(d, d));
      const double f = q.chg * ps[j].chg / (r * r * r);
      for (int c = 0; c < 3; ++c) force[c] += f * d[c];
    }
    const Vec out = minus(position(q), centre);
    const double radius = std::sqrt(dot(out, out));
    const double inward = -dot(force, out) / radius;
    const Vec v = minus(velocity(q), centre_velocity);
    const double centripetal = q.mass * dot(v, v) / radius;
    EXPECT_GT(inward, 0.0);
    EXPECT_NEAR(inward, centripetal, 1e-9 * centripetal);
    // The motion is along the circle, not toward or away from its centre.
    EXPECT_NEAR(dot(v, out), 0.0, 1e-12 * std::sqrt(dot(v, v)) * radius);
  }
}

TEST_P(Physics, HeaderTotalsAreThoseOfTheParticleRecords) {
  const e2e::Snapshot snap = run_model();
  Vec momentum{0.0, 0.0, 0.0}, spin{0.0, 0.0, 0.0}, moment{0.0, 0.0, 0.0};
  double momentum_scale = 0.0, mass_max = 0.0;
  for (const e2e::Particle& p : snap.particles) {
    const Vec x = position(p), v = velocity(p), l = cross(x, v);
    for (int c = 0; c < 3; ++c) {
      momentum[c] += p.mass * v[c];
      moment[c] += p.mass * x[c];
      spin[c] += p.mass * l[c];
      momentum_scale += std::fabs(p.mass * v[c]);
    }
    mass_max = std::max(mass_max, p.mass);
  }
  const double spin_size = std::sqrt(dot(spin, spin));
  ASSERT_GT(spin_size, 0.0);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c + 1);
    // Centred: the momentum left and the mass moment are rounding noise.
    EXPECT_NEAR(snap.P(c), momentum[c], 1e-15 * momentum_scale);
    EXPECT_NEAR(moment[c], 0.0, 1e-14);
    EXPECT_NEAR(snap.L(c), spin[c], 1e-12 * spin_size);
  }
  EXPECT_EQ(snap.mMax(), mass_max);

  // Every circle turns the same way in the tilted plane: the spin points along the plane's
  // normal (0, -sin(tilt), cos(tilt)).
  const double t = GetParam().tilt;
  EXPECT_NEAR(snap.L(0) / spin_size, 0.0, 1e-12);
  EXPECT_NEAR(snap.L(1) / spin_size, -std::sin(t), 1e-12);
  EXPECT_NEAR(snap.L(2) / spin_size, std::cos(t), 1e-12);
}

// Test names and failure messages show the model by its name.
void PrintTo(const Model& m, std::ostream* os) { *os << m.name; }

INSTANTIATE_TEST_SUITE_P(Models, Physics, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<Model>& p) { return p.param.name; });

}  // namespace
