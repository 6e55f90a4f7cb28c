#pragma once
// What the forecast measures of each circle as it runs. A circle is looked at from the central
// body, in the frame the check found (the rotation axis through the body): each charge's
// distance rho from the axis, its height h above the start plane and its angle about the axis.
//
// A circle's departure at a moment is the largest distance of one of its charges from the circle
// it started on (radius R about the body, in the start plane), relative to R:
// sqrt((rho - R)^2 + h^2) / R. In the plane that is the relative radius excursion |rho - R| / R;
// a charge that leaves the plane adds its height. Motion along the circle is not a departure:
// that is the phase slip, the angle a charge has gained on the circle turned rigidly at its
// start angular velocity.
#include <array>
#include <cstddef>
#include <vector>

#include "forecast/state.hpp"
#include "inspect/diagnostics.hpp"

namespace forecast {

// The departures whose first time is recorded, and the verdict's (kLevels[kVerdictLevel]).
inline constexpr std::array<double, 3> kLevels = {1e-6, 1e-3, 1e-1};
inline constexpr std::size_t kVerdictLevel = 1;

// A lone circle's displacements are also taken apart into waves along it, as its linear modes
// are (ring_modes.hpp): wave k's amplitude is the size, relative to R, of the part of the
// charges' radial, along-the-circle and height displacements that goes as e^(i k phi) with
// their start angle phi. Each wave's growth rate is fitted to its amplitude from kGrowthFrom
// on (far enough above the rounding of the start, some 1e-16, for the wave's fastest mode to
// lead) until the largest wave reaches kGrowthTo, over the looks at which the wave is still
// its own: well above what the largest wave drives in it by the square of its amplitude (a
// wave of amplitude A stirs others at A^2, which then grow twice as fast as it does). Wave 0,
// the circle breathing and turning as a whole, is left out: the integrator's own error makes
// even a perfect circle breathe (by some 1e-9 at 1000 steps per orbit).
inline constexpr double kGrowthFrom = 1e-10;
inline constexpr double kGrowthTo = 1e-3;
// A wave is its own while its amplitude is at least this many times the square of the largest.
inline constexpr double kOwnWave = 100.0;
// A fit counts when it spans at least this factor in amplitude.
inline constexpr double kFitSpan = 100.0;
// Circles of more charges are not taken apart into waves (the cost grows as the square).
inline constexpr std::size_t kWavesLimit = 1000;

// One circle at one moment, over its charges.
struct CircleNow {
  double departure = 0.0;  // largest, relative to R
  double low = 0.0;        // smallest (rho - R) / R
  double high = 0.0;       // largest (rho - R) / R
  double height = 0.0;     // largest |h| / R
  double slip = 0.0;       // largest |phase slip| [rad], as of the last look with phases
};

// One circle over the run so far.
struct CircleRecord {
  double departure = 0.0;  // largest departure
  double low = 0.0;        // smallest (rho - R) / R
  double high = 0.0;       // largest (rho - R) / R
  double height = 0.0;     // largest |h| / R
  double slip = 0.0;       // largest |phase slip| [rad]
  std::array<double, kLevels.size()> first{};  // first time at each level [tU]; -1: not reached
  // The largest departure in each of the run's equal time bins; -1 in a bin no look fell into
  // (more bins than steps).
  std::vector<float> envelope;
};

// The waves of a lone circle: measured growth rate of each wave k = 0 .. n/2 [1/tU], -1 where
// it could not be measured (wave 0 always).
struct WaveGrowth {
  std::vector<double> growth;
  // The wave that leads when the largest reaches kGrowthTo, the one that breaks the circle up;
  // 0 when no wave got that far. Which wave that is depends on the rounding that seeded each.
  std::size_t leading = 0;
  // The wave of the largest measured growth; 0 when none was measured.
  std::size_t fastest() const;
};

class Watch {
 public:
  // The circles of `d`, looked at from particle 0, the central body. `until` and `bins` set the
  // time bins of the envelopes. May throw std::bad_alloc.
  Watch(const State& start, const inspect::Diagnostics& d, double until, std::size_t bins);

  // Looks at the state at time t; with `phases`, also at the charges' angles (which must be
  // looked at often enough that no charge gains half a turn on its circle in between).
  void look(const State& s, double t, bool phases);

  const std::vector<CircleNow>& now() const { return now_; }
  const std::vector<CircleRecord>& records() const { return records_; }
  // Empty unless the snapshot is one circle of at most kWavesLimit charges.
  WaveGrowth wave_growth() const;

 private:
  struct Circle {
    std::vector<std::size_t> members;
    double radius = 0.0;
    double omega = 0.0;              // start angular velocity [1/tU]
    std::vector<double> startAngle;  // per member
    std::vector<double> slip;        // per member, followed through every turn
  };
  // Least squares of ln(amplitude) over time.
  struct Fit {
    double start = -1.0;  // time of the first point; -1: none yet
    double n = 0.0, st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0, low = 0.0, high = 0.0;
    void add(double t, double amplitude);
    double growth() const;  // -1 when the points span too little
  };
  double angle(const State& s, std::size_t k) const;
  void look_at_waves(const State& s, double t);

  inspect::Vec3 axis_, e1_, e2_;
  double until_;
  std::vector<Circle> circles_;
  std::vector<CircleNow> now_;
  std::vector<CircleRecord> records_;
  std::vector<Fit> waves_;  // per wave k of a lone circle
  bool wavesDone_ = false;  // the largest wave has reached kGrowthTo
  std::size_t leading_ = 0;
};

}  // namespace forecast
