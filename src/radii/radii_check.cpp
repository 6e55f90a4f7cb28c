/*
 * Keeps one model state for repeated weighings: each call overwrites its radii, has the model
 * recompute the coefficients in it, then reads the net pulls back.
 */
#include "radii/radii_check.hpp"

#include <cstddef>
#include <optional>

#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model/ring_average.hpp"

namespace radii {

RadiiCheck::RadiiCheck(const model::RingModel& m, bool averaged)
    : s_(model::ring_balance_state(m)), averaged_(averaged) {}

RadiiBalance RadiiCheck::weigh(const std::vector<double>& R) {
  // A shorter R would leave the outer circles at their previous radii, so pass one entry per
  // circle.
  for (std::size_t i = 0; i < R.size(); ++i) s_.R(static_cast<std::int64_t>(i) + 1) = R[i];
  const std::optional<model::UnboundCircle> unbound =
      averaged_ ? model::averaged_coefficients_and_periods(s_) : model::coefficients_and_periods(s_);
  RadiiBalance balance;
  // If circle 3 of 5 is unbound, margin gets 3 entries and bound is false.
  const std::int64_t last = unbound ? unbound->J : s_.par.nC;
  // The net pull of each row, as the model forms it for its check.
  for (std::int64_t J = 1; J <= last; ++J) balance.margin.push_back(model::net_pull(s_, J));
  balance.bound = !unbound.has_value();
  return balance;
}

}  // namespace radii
