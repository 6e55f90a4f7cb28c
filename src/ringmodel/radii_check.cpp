/*
 * Puts trial radii into a model state kept between calls, runs the model's coefficient code on it,
 * and sums the rows of A1 into net pulls.
 */
#include "ringmodel/radii_check.hpp"

#include <cstddef>
#include <optional>

#include "model/coefficients.hpp"

namespace ringmodel {

RadiiCheck::RadiiCheck(std::int32_t nC, std::int32_t nQ, StartPhases phases) : s_(radii_model(nC, nQ, phases)) {}

RadiiBalance RadiiCheck::weigh(const std::vector<double>& R) {
  for (std::size_t i = 0; i < R.size(); ++i) s_.R(static_cast<std::int64_t>(i) + 1) = R[i];
  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s_);
  RadiiBalance balance;
  // The sums stop at the first unbound circle: if that is circle 3 of 5, margin gets three
  // entries.
  const std::int64_t last = unbound ? unbound->J : s_.par.nC;
  // The net pull of each row, summed as the model sums it for its check.
  for (std::int64_t J = 1; J <= last; ++J) {
    const double* row = s_.A1.row(J);
    double As = 0.0;
    for (std::int64_t I = 1; I <= s_.par.nC; ++I) As = As + row[I - 1];
    balance.margin.push_back(static_cast<double>(s_.nZ) - As);
  }
  balance.bound = !unbound.has_value();
  return balance;
}

}  // namespace ringmodel
