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
#include <cstddef>
#include <vector>

#include "forecast/motion.hpp"
#include "forecast/records.hpp"
#include "forecast/state.hpp"
#include "snapshot/diagnostics.hpp"

namespace forecast {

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

class Watch {
 public:
  // The circles of `d`, looked at from particle 0, the central body. `until` and `bins` set the
  // time bins of the envelopes. May throw std::bad_alloc.
  Watch(const State& start, const snapshot::Diagnostics& d, double until, std::size_t bins);

  // Looks at the state at time t; with `phases`, also at the charges' angles (which must be
  // looked at often enough that no charge gains half a turn on its circle in between).
  void look(const State& s, double t, bool phases);

  const std::vector<CircleNow>& now() const { return now_; }
  const std::vector<CircleRecord>& records() const { return records_; }
  // Empty unless the snapshot is one circle of at most kWavesLimit charges.
  WaveGrowth wave_growth() const;
  // Each circle's departure over the run so far, for its kind of motion (motion.hpp).
  const std::vector<DepartureSeries>& series() const { return series_; }
  // What the system has become by `end`, the state of the last look (fate.hpp).
  Fate fate(const State& end) const;

 private:
  struct Circle {
    std::vector<std::size_t> members;
    double radius = 0.0;
    double omega = 0.0;              // start angular velocity [1/tU]
    std::vector<double> startAngle;  // per member
    std::vector<double> slip;        // per member, followed through every turn
    std::vector<double> closest;     // per member, its smallest distance from the body so far
    std::vector<double> closestAt;   // and when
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

  snapshot::Vec3 axis_, e1_, e2_;
  double until_;
  std::vector<Circle> circles_;
  std::vector<CircleNow> now_;
  std::vector<CircleRecord> records_;
  std::vector<DepartureSeries> series_;
  std::vector<Fit> waves_;  // per wave k of a lone circle
  bool wavesDone_ = false;  // the largest wave has reached kGrowthTo
  std::size_t leading_ = 0;
};

}  // namespace forecast
