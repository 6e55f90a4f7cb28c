/*
 * Reduces a finished Diagnostics record to yes-or-no verdicts and picks which circles to list when
 * there is room for only some.
 */
#include "snapshot/diagnostics.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace snapshot {

bool Diagnostics::balanced() const {
  // Values that cannot be worked with leave the balance unjudged: it is not passed.
  if (!finiteValues || !central.balanced) return false;
  for (const CircleReport& c : circles) {
    // A circle with no charge summed counts as not balanced, so one unjudged circle is enough to
    // withhold the verdict.
    if (!c.balanced()) return false;
  }
  return true;
}

bool Diagnostics::widened() const {
  for (const CircleReport& c : circles) {
    if (c.widened()) return true;
  }
  return false;
}

std::vector<std::size_t> worst_circles(const Diagnostics& d, std::size_t count) {
  std::vector<std::size_t> rows(d.circles.size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  if (rows.size() <= count) return rows;
  auto rank = [&](std::size_t i) {
    const CircleReport& c = d.circles[i];
    int group = !c.judged() ? 2 : c.balanced() ? 1 : 0;
    // Negated so that the largest excess sorts first; NaN, which would break the ordering, ranks
    // as the worst of its group.
    return std::pair(group, std::isnan(c.excess) ? -HUGE_VAL : -c.excess);
  };
  auto before = [&](std::size_t a, std::size_t b) {
    return rank(a) < rank(b) || (rank(a) == rank(b) && a < b);
  };
  std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count), rows.end(),
                    before);
  rows.resize(count);
  // Back from rank to circle order: picks 7, 2 come out as 2, 7.
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace snapshot
