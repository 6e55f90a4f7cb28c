/*
 * Fills the coefficient matrix row by row and balances each circle as soon as its row is summed.
 * Elliptic integrals stand in for a sum over another circle's charges, so only the diagonal entry
 * reads the phases. An unbound circle ends the loop before the later rows are formed.
 */
#include "model/ring_average.hpp"

#include <cmath>
#include <vector>

#include "model/coefficient_rows.hpp"
#include "model/constants.hpp"
#include "model/lane_arithmetic.hpp"

namespace model {

double ring_push(double x) {
  const double k = 2.0 * std::sqrt(x) / (1.0 + x);
  // At x = 0 the modulus is 0 and both integrals are pi/2, so the push is 1; beyond x = 1 the
  // second term turns negative.
  return (std::comp_ellint_1(k) / (1.0 + x) + std::comp_ellint_2(k) / (1.0 - x)) / kPi;
}

std::optional<UnboundCircle> averaged_coefficients_and_periods(ModelState& s) {
  std::vector<double> cosines(static_cast<std::size_t>(s.par.nQ > 0 ? s.par.nQ : 0));
  for (std::int64_t J = 1; J <= s.par.nC; ++J) {
    double* row = s.A1.row(J);
    double As = 0.0;
    for (std::int64_t I = 1; I <= s.par.nC; ++I) {
      if (I == J) {
        for (std::int64_t K = 1; K <= s.nQC(J); ++K) {
          cosines[static_cast<std::size_t>(K - 1)] = std::cos(s.phi(J, K) - s.phi(J, 1));
        }
        row[I - 1] = one_circle(s.R(J), s.R(J), cosines.data(), s.nQC(J), true) * relative_charge(s, J);
      } else {
        row[I - 1] = static_cast<double>(s.nQC(I)) * ring_push(s.R(I) / s.R(J)) * relative_charge(s, I);
      }
      As = As + row[I - 1];
    }
    if (std::optional<UnboundCircle> unbound = balance_circle(s, J, As)) return unbound;
  }
  return std::nullopt;
}

}  // namespace model
