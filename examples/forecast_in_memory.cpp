// Calling the forecast as a library: a state built in memory, not read from a file, forecast for
// 20 orbits, and its result read as data.
//
// The state is an electron-like charge on a circle about a proton-like body, in the snapshot's
// units (the force between particles i and j is q_i q_j / r^2, the masses add up to 1), both
// about their centre of mass at the speeds of the circular two-body orbit: it is bounded.
#include <cmath>
#include <cstdio>

#include "forecast/forecast.hpp"
#include "snapshot/snapshot.hpp"

int main() {
  const double m = 1.0 / 1837.0, M = 1.0 - m;  // the charge's and the body's mass
  const double r = 1.0;                        // their distance
  const double v = std::sqrt((m + M) / (m * M * r));  // relative speed: (mM/(m+M)) v^2 / r = 1 / r^2

  snapshot::Snapshot state;
  state.particles.resize(2);
  snapshot::Particle& body = state.particles[0];  // the central body first
  body.mass = M;
  body.charge = 1.0;
  body.pos = {-m * r, 0.0, 0.0};
  body.vel = {0.0, -m * v, 0.0};
  snapshot::Particle& charge = state.particles[1];
  charge.mass = m;
  charge.charge = -1.0;
  charge.pos = {M * r, 0.0, 0.0};
  charge.vel = {0.0, M * v, 0.0};

  forecast::Options options;
  options.orbits = 20.0;
  forecast::Callbacks callbacks;
  callbacks.progress = [](std::uint64_t done, std::uint64_t total) {
    if (done == total) std::printf("%llu steps done\n", static_cast<unsigned long long>(total));
  };
  const forecast::Forecast f = forecast::run_forecast(state, options, callbacks);
  if (!f.ran) {
    std::printf("the forecast did not run\n");
    return 1;
  }
  const forecast::CircleRecord& circle = f.circles[0].record;
  std::printf("%.4g orbits of circle 1 (period %.6g tU), energy kept to %.1e\n", f.orbits_of_circle1(f.reached),
              f.circle1Period, f.energyDrift);
  std::printf("largest departure %.1e of the radius\n", circle.departure);
  const forecast::CircleMotion& motion = f.circles[0].motion;
  if (f.kind == forecast::Kind::bounded) {
    std::printf("bounded: its largest swing %.1e of the radius, charges bound %zu\n", motion.swing, f.fate.bound);
  } else if (f.kind == forecast::Kind::growing) {
    std::printf("growing at %.4g e-folds per orbit\n", motion.growth * f.circle1Period);
  } else {
    std::printf("broken up after t = %.4g tU\n", motion.brokenUpAt);
  }
  return f.kind == forecast::Kind::bounded ? 0 : 2;
}
