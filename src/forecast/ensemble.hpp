#pragma once
// An ensemble: the forecast of a snapshot as it stands and of copies of it moved by a little
// more than its rounding, and how far their figures spread.
//
// An instability grows out of whatever breaks the symmetry, so the times it sets (a break-up,
// and what follows it: which charges leave, which pass close to the central body) are as sure
// as the seed is known. The snapshot's 16 digits and the integration's double-precision
// arithmetic seed it at some 1e-16; each copy is seeded a little more strongly, every position
// and velocity component x moved to x (1 + perturb u) with u drawn evenly from [-1, 1) by a
// generator of its own (64-bit Mersenne twister, seeded by the ensemble's seed and the copy's
// number, so that a seed gives the same copies on every machine). What every copy agrees on is
// robust; what the copies differ on is the seed's.
//
// The copies run on every core the process may run on: side by side, each on a share of the
// threads, as many at a time as there are threads for; the result does not depend on how.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forecast/forecast.hpp"

namespace forecast {

// Up to 1e-15 of each value: one to ten units of the last of the snapshot's 16 digits.
inline constexpr double kDefaultPerturb = 1e-15;
inline constexpr std::uint64_t kDefaultSeed = 1;

struct EnsembleOptions {
  std::size_t copies = 0;  // perturbed copies, beside the snapshot as it stands
  double perturb = kDefaultPerturb;
  std::uint64_t seed = kDefaultSeed;
};

// Copy `copy` (from 1) of `particles`, each position and velocity component moved by up to
// `perturb` of itself.
std::vector<snapshot::Particle> perturbed(std::vector<snapshot::Particle> particles, double perturb,
                                         std::uint64_t seed, std::size_t copy);

// The smallest, the middle (the median; of an even count the lower of the two) and the largest
// value of a figure over the copies that have it.
struct Spread {
  std::size_t count = 0;
  double low = 0.0, middle = 0.0, high = 0.0;
};
Spread spread_of(std::vector<double> values);

// What the copies say of one circle.
struct CircleSpread {
  std::array<std::size_t, 3> kinds{};  // copies in which it is bounded, growing, broken up
  Spread brokenUpAt;                   // [tU], over the copies in which it broke up
  Spread growth;                       // [1/tU], over the copies with a growth fitted
  Spread swing;                        // largest departure
  Spread closest;                      // smallest distance of a charge from the central body [lU]
  Spread ionised;                      // its charges leaving
};

struct Ensemble {
  EnsembleOptions options;
  Forecast forecast;              // of the snapshot as it stands
  std::vector<Forecast> copies;   // of the perturbed copies, copy 1 first
  Cost cost;                      // estimated for every run together, before they ran
  unsigned threads = 0;           // threads the runs shared
  unsigned sideBySide = 0;        // runs at a time
  double seconds = 0.0;           // wall time of every run together
  // Over every run, the snapshot's and the copies':
  std::size_t runs = 0;           // that ran
  std::size_t whole = 0;          // that ran to the end asked for; the others stopped (Forecast::stop)
  Spread stoppedAt;               // [tU] where the others stopped
  std::array<std::size_t, 6> stops{};  // runs per Stop, why each ended (Stop::none: at the end)
  std::array<std::size_t, 3> kinds{};  // runs whose whole system is bounded, growing, broken up
  // Per circle (index 0: no circle broke up), the runs in which it broke up first.
  std::vector<std::size_t> firstBrokenUp;
  Spread ionised;      // charges leaving, per run
  Spread closePasses;  // charges passing close to the central body, per run
  std::vector<CircleSpread> circles;

  // Whether every run that ran agrees on the whole system's kind; on the circle that broke up
  // first; on how many charges leave; on whether any passes close to the central body.
  bool kind_robust() const;
  bool first_robust() const;
  bool ionised_robust() const { return ionised.low == ionised.high; }
  bool close_robust() const { return (closePasses.low > 0.0) == (closePasses.high > 0.0); }
  // The worst kind any run came to: broken up when one broke up, else growing, else bounded.
  Kind worst() const;
  // The circle (from 1) that broke up first in the most runs; the one of the fastest growth
  // (1/tU, over the runs); the one of the widest swing.
  std::size_t most_often_first() const;
  std::size_t fastest_growing() const;
  std::size_t widest_swinging() const;
};

// Runs the snapshot and `e.copies` perturbed copies of it with the options `o` (`o.threads`
// shared among them), each run with the same budget: twice its estimate, or its share of
// `o.budgetSeconds` (the runs side by side) if that is less (none with `o.unlimited`; Ensemble::cost
// has the estimate and the budget of them all). Of the callbacks, `estimated` is told that cost
// before the runs start, `sample` takes the samples of the snapshot as it stands, `stop` is asked
// by every run (from the thread it runs on), and `progress` is told the runs done of all, each
// time one ends (under a lock, from the thread it ran on). May throw std::bad_alloc.
Ensemble run_ensemble(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d, const Options& o,
                      const EnsembleOptions& e, const Callbacks& callbacks = {});

}  // namespace forecast
