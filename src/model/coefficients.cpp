// The balance coefficients. A1(J,I) adds up the radial push that the charges of circle I exert
// on the first charge of circle J, in units of the pull of a unit charge at the centre at the
// radius of circle J. The net pull nZ - As then fixes the period through
// W(J)^2 = R(J)^3 / (nZ - As), with radii in R0 and periods in tRef. For charges of their own
// charge q = qCC(J) and mass m = mC(J), the pull on them is (qZ - As) (q / qC) and
// W(J)^2 = R(J)^3 (m / mE) / ((qZ - As) (q / qC)); both factors are 1 for ringinit's circles.
#include "model/coefficients.hpp"

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "model/coefficient_rows.hpp"
#include "model/fault_flags.hpp"
#include "model/row_scheduler.hpp"
#include "model/tables.hpp"

namespace model {

// The balance of circle J from the sum As of its row, as written and under the traps of the
// run: the check, then the period and the angular velocity.
std::optional<UnboundCircle> balance_circle(ModelState& s, std::int64_t J, double As) {
  const double r3 = s.R(J) * s.R(J) * s.R(J);
  const double netPull = net_pull(s.qZ, As);
  const double pull = holding_pull(s, J, As);
  if (!(pull > 0.0)) return UnboundCircle{J, netPull};
  s.W(J) = std::sqrt((r3 * (s.mC(J) / s.par.mE)) / pull);
  s.om(J) = s.twoPi / (s.W(J) * s.tRef * s.fU);
  return std::nullopt;
}

namespace {

// Each row and its balance in turn, on the calling thread.
std::optional<UnboundCircle> by_reference_rows(ModelState& s) {
  std::optional<UnboundCircle> unbound;
  RowScheduler(s.par.nC, 1).run([&](int, std::int64_t J) {
    unbound = balance_circle(s, J, reference_row(s, J, s.A1.row(J)));
    return !unbound;
  });
  return unbound;
}

// The rows ahead of the balance, on every thread, with the faults noted rather than trapped;
// a row whose net pull is not positive is the last one needed. Then the balance in order: a
// row that met a fault is formed again by the reference loop, which traps where it must.
std::optional<UnboundCircle> by_fast_rows(ModelState& s, const Evaluation& evaluation) {
  const std::int64_t nC = s.par.nC;
  const int threads = row_threads(s.par, evaluation);
  if (s.rowCosines.rows() < threads) size_row_cosines(s, threads);
  const RowPlan plan(s, lanes_in_use(evaluation.lanes));
  std::vector<RowWork> work(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) work[static_cast<std::size_t>(t)].cosines = s.rowCosines.row(t + 1);
  std::vector<char> faulted(static_cast<std::size_t>(nC) + 1, 0);

  RowScheduler(nC, threads).run([&](int worker, std::int64_t J) {
    const FaultsNoted noted;
    fast_row(s, plan, J, work[static_cast<std::size_t>(worker)], s.A1.row(J));
    const bool bound = holding_pull(s, J, row_sum(s, J)) > 0.0;
    faulted[static_cast<std::size_t>(J)] = noted.any();
    return faulted[static_cast<std::size_t>(J)] || bound;
  });

  for (std::int64_t J = 1; J <= nC; ++J) {
    // A row that raised no fault cannot raise one in its sum either.
    const double As = faulted[static_cast<std::size_t>(J)] ? reference_row(s, J, s.A1.row(J)) : row_sum(s, J);
    if (std::optional<UnboundCircle> unbound = balance_circle(s, J, As)) return unbound;
  }
  return std::nullopt;
}

}  // namespace

int row_threads(const Parameters& par, const Evaluation& evaluation) {
  if (evaluation.reference || par.nC < 1) return 0;
  int n = evaluation.threads;
  if (n <= 0) {
    // A small model is not worth a thread.
    const double terms = static_cast<double>(par.nC) * static_cast<double>(par.nC) * static_cast<double>(par.nQ);
    n = terms < 2.0e5 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
  }
  if (n < 1) n = 1;
  if (n > par.nC) n = par.nC;
  return n;
}

std::optional<UnboundCircle> coefficients_and_periods(ModelState& s, const Evaluation& evaluation) {
  if (evaluation.reference || s.par.nC < 1) return by_reference_rows(s);
  return by_fast_rows(s, evaluation);
}

}  // namespace model
