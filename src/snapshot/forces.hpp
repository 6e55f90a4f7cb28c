#pragma once
// The Coulomb forces the balance check needs, with coupling 1: charges qa and qb at distance r
// push each other apart with qa * qb / r^2, and their energy is qa * qb / r.
//
// The force on one particle is a sum over every other one, so the force on all of them costs
// the square of the particle count. Up to a budget of pair terms every particle gets its sum;
// beyond it the central body and an evenly spaced sample of each circle's charges do, as many
// as the budget allows and at least one per circle for up to kCirclesAlwaysSummed circles.
// Beyond that many circles (a snapshot whose charges all stand at different distances, such as
// a perturbed one) the budget holds whatever the grouping found: one charge on each of as many
// evenly spaced circles as it allows, and the other circles get no sum. The sums are spread
// over the cores; each particle's sum is formed by one thread in one fixed order, so the
// results do not depend on the number of threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "snapshot/circles.hpp"
#include "snapshot/pair_sums.hpp"
#include "snapshot/snapshot.hpp"

namespace snapshot {

// About a second of work on one core of an ordinary machine: every charge of a snapshot of
// 20,000 particles, or 40 charges per circle of 100 circles of 1,000.
inline constexpr double kPairBudget = 4e8;

// ringinit writes at most 1000 circles: every circle of its snapshots gets a charge summed,
// which for its largest (1000 circles of 1000) takes 1001 x 1,000,001 pair terms.
inline constexpr std::size_t kCirclesAlwaysSummed = 1000;

// Told how many charges have their sums so far, of `total`: once with 0 on the caller's thread
// before the sums start, then as each is done, from whichever thread formed it (so it must be
// safe to call from several at once).
using SumProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct ForceOptions {
  double pairBudget = kPairBudget;
  unsigned threads = 0;  // 0: one per core
  SumProgress progress = {};  // none: nobody is told
  // Asked before each particle's sums, from whichever thread forms them: true leaves the rest
  // unformed, for a caller that takes the interruptions itself and drops the unfinished result.
  std::function<bool()> stop = {};
};

struct ForceField {
  static constexpr std::uint32_t kNotSummed = UINT32_MAX;
  std::vector<std::uint32_t> row;  // per particle: its entry in `sums`, or kNotSummed
  std::vector<PairSums> sums;      // the field and potential at each particle summed
  bool everyCharge = true;         // false: a sample of each circle was summed
  std::size_t perCircle = 0;       // when sampling: charges summed per circle, at most
  std::size_t circlesSummed = 0;   // circles with at least one charge summed
  // The Coulomb energy (from the samples when sampling); NaN when some circle had no charge
  // summed, as nothing then stands for its charges' potential.
  double potential = 0.0;
  bool energyKnown = true;
  double centralScale = 0.0;       // what the pulls on the central body add up to if aligned
  std::uint64_t pairTerms = 0;     // pair terms summed

  bool summed(std::size_t k) const { return row[k] != kNotSummed; }
  const PairSums& at(std::size_t k) const { return sums[row[k]]; }
};

// May throw std::bad_alloc.
ForceField coulomb_forces(const Snapshot& snap, const Grouping& grouping,
                          const ForceOptions& options = {});

}  // namespace snapshot
