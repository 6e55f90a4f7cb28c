#include "snapshot/forces.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace snapshot {

namespace {

// The members of a group whose sums are formed: all, or `count` evenly spaced ones.
std::vector<std::size_t> sample(const std::vector<std::size_t>& members, std::size_t count) {
  if (count >= members.size()) return members;
  std::vector<std::size_t> chosen;
  chosen.reserve(count);
  for (std::size_t i = 0; i < count; ++i) chosen.push_back(members[i * members.size() / count]);
  return chosen;
}

// Forms the sums of every particle in `rows` on as many threads as asked and available.
void sum_rows(const ChargeCloud& cloud, const std::vector<std::size_t>& rows,
              std::vector<PairSums>& sums, const ForceOptions& options) {
  const std::uint64_t total = rows.size();
  if (options.progress) options.progress(0, total);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  auto work = [&] {
    for (std::size_t i = next++; i < rows.size(); i = next++) {
      if (options.stop && options.stop()) {
        next = rows.size();
        break;
      }
      sums[i] = pair_sums_at(cloud, rows[i]);
      const std::size_t done = ++finished;
      if (options.progress) options.progress(done, total);
    }
  };
  unsigned wanted = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
  wanted = static_cast<unsigned>(std::min<std::size_t>(std::max(wanted, 1u), rows.size()));
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads than cores: the work gets done all the same
    }
  }
  work();
  for (std::thread& h : helpers) h.join();
}

double central_scale(const Snapshot& snap) {
  const auto& ps = snap.particles;
  long double scale = 0.0L;
  for (std::size_t j = 1; j < ps.size(); ++j) {
    Vec3 d = ps[0].pos - ps[j].pos;
    double r2 = dot(d, d);
    if (r2 > 0.0) scale += std::fabs(ps[0].charge * ps[j].charge) / r2;
  }
  return static_cast<double>(scale);
}

}  // namespace

ForceField coulomb_forces(const Snapshot& snap, const Grouping& grouping,
                          const ForceOptions& options) {
  const auto& ps = snap.particles;
  ForceField field;
  field.row.assign(ps.size(), ForceField::kNotSummed);
  if (ps.empty()) return field;

  // The groups whose members stand for each other: the circles, and the charges on the axis.
  std::vector<const std::vector<std::size_t>*> groups;
  for (const auto& members : grouping.circles) groups.push_back(&members);
  if (!grouping.onAxis.empty()) groups.push_back(&grouping.onAxis);

  double n = static_cast<double>(ps.size());
  field.everyCharge = n * n <= options.pairBudget;
  // How many charges of each group are summed; a group past `covered` gets none.
  std::size_t perGroup = 0;
  std::size_t covered = groups.size();
  if (!field.everyCharge) {
    auto rowsAllowed = static_cast<std::size_t>(std::floor(options.pairBudget / n));
    covered = std::min(groups.size(),
                       std::max(rowsAllowed, std::min(groups.size(), kCirclesAlwaysSummed)));
    std::size_t each = rowsAllowed / std::max<std::size_t>(groups.size(), 1);
    perGroup = covered < groups.size() ? 1 : std::max<std::size_t>(1, each);
    field.perCircle = perGroup;
  }

  std::vector<std::size_t> rows{0};
  // Per group, the members summed: evenly spaced groups when not every one is covered.
  std::vector<std::vector<std::size_t>> chosen(groups.size());
  for (std::size_t i = 0; i < covered; ++i) {
    std::size_t g = covered == groups.size() ? i : i * groups.size() / covered;
    chosen[g] = field.everyCharge ? *groups[g] : sample(*groups[g], perGroup);
    rows.insert(rows.end(), chosen[g].begin(), chosen[g].end());
    if (g < grouping.circles.size()) ++field.circlesSummed;
  }
  std::sort(rows.begin(), rows.end());
  for (std::size_t i = 0; i < rows.size(); ++i) field.row[rows[i]] = static_cast<std::uint32_t>(i);

  ChargeCloud cloud(ps);
  field.sums.resize(rows.size());
  sum_rows(cloud, rows, field.sums, options);
  field.pairTerms = static_cast<std::uint64_t>(rows.size()) * ps.size();
  field.centralScale = central_scale(snap);

  // The energy: half of every charge times the potential at its place, each pair counted
  // twice. A charge whose potential was not summed takes the mean of its group's samples; a
  // group without samples leaves the energy unknown.
  long double twice = ps[0].charge * field.at(0).potential;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (chosen[g].empty()) {
      field.energyKnown = false;
      twice = std::numeric_limits<long double>::quiet_NaN();
      break;
    }
    long double mean = 0.0L;
    for (std::size_t k : chosen[g]) mean += field.at(k).potential;
    mean /= static_cast<long double>(chosen[g].size());
    for (std::size_t k : *groups[g]) {
      twice += ps[k].charge * (field.summed(k) ? field.at(k).potential : mean);
    }
  }
  field.potential = static_cast<double>(twice / 2.0L);
  return field;
}

}  // namespace snapshot
