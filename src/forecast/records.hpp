#pragma once
// What the forecast records of each circle: its departure, the largest distance of one of its
// charges from the circle it started on (radius R about the central body, in the start plane),
// relative to R; how far it swung in and out and rose from the plane; its phase slip, the angle
// a charge has gained on the circle turned rigidly at its start angular velocity; and when its
// departure first reached each of the recorded levels. Data only: watch.hpp measures it.
#include <array>
#include <cstddef>
#include <vector>

namespace forecast {

// The departures whose first time is recorded, and the verdict's (kLevels[kVerdictLevel]).
inline constexpr std::array<double, 3> kLevels = {1e-6, 1e-3, 1e-1};
inline constexpr std::size_t kVerdictLevel = 1;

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

}  // namespace forecast
