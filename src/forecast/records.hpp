#pragma once
// What the forecast records of each circle: its departure, the largest distance of one of its
// charges from the circle it started on (radius R about the central body, in the start plane),
// relative to R; how far it swung in and out and rose from the plane; its phase slip, the angle
// a charge has gained on the circle turned rigidly at its start angular velocity; when its
// departure first reached each of the recorded levels; its kind of motion (motion.hpp tells
// it); and what became of its charges (fate.hpp). Data only: watch.hpp measures it.
#include <array>
#include <cstddef>
#include <vector>

namespace forecast {

// The departures whose first time is recorded; the last is a break-up.
inline constexpr std::array<double, 3> kLevels = {1e-6, 1e-3, 1e-1};
// The departure at which a circle counts as broken up.
inline constexpr double kBrokenUp = kLevels[kLevels.size() - 1];
// An exponential rise that, drawn back to t = 0, starts from at most this grew out of a seed
// (the rounding of the snapshot and of the arithmetic, some 1e-16, or a perturbation): it
// amplified it a million-fold or more. One that starts from more grew out of a swing the start
// drives, and its times do not depend on the seed.
inline constexpr double kSeedLevel = 1e-7;
// A charge that comes within this fraction of its circle's start radius of the central body
// passes close to it.
inline constexpr double kClosePass = 0.1;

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

// How a circle moved over the run (motion.hpp):
//   broken up  its departure reached kBrokenUp;
//   growing    short of that, its swing rose to the end of the run as an exponential does;
//   bounded    neither: its swing stays within a size.
enum class Kind { bounded, growing, brokenUp };

struct CircleMotion {
  Kind kind = Kind::bounded;
  double swing = 0.0;        // largest departure up to the break-up (or the end of the run)
  double swingPeriod = 0.0;  // [tU] time between the swing's returns; 0: no two returns seen
  double growth = 0.0;       // fitted rate of the rise [1/tU]; 0: no exponential rise
  double growthFrom = 0.0, growthTo = 0.0;  // the fit's span [tU]
  double growthSpan = 0.0;   // factor the departure rose by over the fit
  double growthSeed = 0.0;   // the fitted exponential at t = 0: the size of what it grew from
  double brokenUpAt = -1.0;  // [tU] first departure of kBrokenUp; -1: not broken up
  // The break-up or the growth came out of an exponential rise from a seed of at most
  // kSeedLevel: the times it gives depend on the seed, by ln 10 / growth per decade of it.
  bool seeded() const { return growth > 0.0 && growthSeed <= kSeedLevel; }
};

// What became of a circle's charges (fate.hpp).
struct CircleFate {
  double closest = -1.0;            // smallest distance of a charge from the central body [lU]; -1: none looked at
  double closestAt = 0.0;           // when [tU]
  std::size_t closestParticle = 0;  // which, by its index in the snapshot
  std::size_t closePasses = 0;      // charges that came within kClosePass of the radius
  std::vector<std::size_t> ionised;  // its charges leaving at the end, by their index in the snapshot, in order
};

// What the system became by the end of the run.
struct Fate {
  std::vector<CircleFate> circles;
  std::vector<std::size_t> ionised;  // the charges leaving, by their index in the snapshot: every circle's, in order
  std::size_t closePasses = 0;       // charges that passed close, over every circle
  std::size_t bound = 0;             // charges of the circles that are not leaving
  std::size_t closestCircle = 0;     // the circle (from 1) of the closest pass; 0: none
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
