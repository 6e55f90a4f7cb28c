// The balance coefficients. A1(J,I) adds up the radial push that the charges of circle I exert
// on the first charge of circle J, in units of the pull of a unit charge at the centre at the
// radius of circle J. The net pull nZ - As then fixes the period through
// W(J)^2 = R(J)^3 / (nZ - As), with radii in R0 and periods in tRef.
#include "model/coefficients.hpp"

#include <atomic>
#include <cfenv>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>
#include <string_view>

#include "model/coefficient_rows.hpp"
#include "model/files.hpp"
#include "model/power.hpp"
#include "recio/list_writer.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace model {

namespace {

bool positive_net_pull(const ModelState& s, std::int64_t J, double& netPull) {
  const double* row = s.A1.row(J);
  double As = 0.0;
  for (std::int64_t I = 1; I <= s.par.nC; ++I) As = As + row[I - 1];
  netPull = static_cast<double>(s.nZ) - As;
  return netPull > 0.0;
}

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Rows computed ahead of the check, by every thread, in the order 1 .. nC: each thread takes the
// next row and stops once a row before it is known to be unbound. The arithmetic runs with its
// traps masked; a row that raised a fault is marked and later formed again by the reference
// loop, which traps exactly where the written order of the terms meets the fault.
class RowsAhead {
 public:
  enum State : std::uint8_t { kNotDone, kDone, kFaulted };

  RowsAhead(ModelState& s, int threads) : s_(s), plan_(s), state_(static_cast<std::size_t>(s.par.nC) + 1, kNotDone) {
    const std::int64_t nC = s.par.nC;
    first_unbound_ = nC + 1;
    const double terms = static_cast<double>(nC) * static_cast<double>(nC) * static_cast<double>(s.par.nQ);
    int n = threads;
    if (n <= 0) n = terms < 2.0e5 ? 1 : static_cast<int>(std::thread::hardware_concurrency());  // small: not worth a thread
    if (n < 1) n = 1;
    if (n > nC) n = static_cast<int>(nC);
    std::vector<std::thread> helpers;
    try {
      for (int t = 1; t < n; ++t) helpers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // No more threads to be had: the rows are shared among those that started.
    }
    work();
    for (auto& h : helpers) h.join();
  }

  State state(std::int64_t J) const { return state_[static_cast<std::size_t>(J)]; }

  // A row the threads did not reach, formed now by the fast loop; false when it raised a fault.
  bool compute(std::int64_t J) {
    RowWork w;
    return compute_row(J, w);
  }

 private:
  bool compute_row(std::int64_t J, RowWork& w) {
    feclearexcept(FE_ALL_EXCEPT);
    fast_row(s_, plan_, J, w, s_.A1.row(J));
    double netPull = 0.0;
    const bool bound = positive_net_pull(s_, J, netPull);
    const bool faulted = fetestexcept(kFaults) != 0;
    state_[static_cast<std::size_t>(J)] = faulted ? kFaulted : kDone;
    if (!faulted && !bound) lower_first_unbound(J);
    return !faulted;
  }

  void lower_first_unbound(std::int64_t J) {
    std::int64_t seen = first_unbound_.load();
    while (J < seen && !first_unbound_.compare_exchange_weak(seen, J)) {
    }
  }

  void work() {
    const int traps = fegetexcept();
    fedisableexcept(FE_ALL_EXCEPT);
    RowWork w;
    for (;;) {
      const std::int64_t J = next_.fetch_add(1);
      if (J > s_.par.nC || J > first_unbound_.load()) break;
      compute_row(J, w);
    }
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(traps);
  }

  ModelState& s_;
  RowPlan plan_;
  std::vector<State> state_;
  std::atomic<std::int64_t> next_{1};
  std::atomic<std::int64_t> first_unbound_{0};
};

}  // namespace

std::optional<UnboundCircle> coefficients(ModelState& s, const Evaluation& evaluation) {
  const std::int64_t nC = s.par.nC;
  std::unique_ptr<RowsAhead> ahead;
  if (!evaluation.reference && nC > 0) ahead = std::make_unique<RowsAhead>(s, evaluation.threads);
  for (std::int64_t J = 1; J <= nC; ++J) {
    double* row = s.A1.row(J);
    if (ahead && ahead->state(J) == RowsAhead::kNotDone) {
      const int traps = fegetexcept();
      fedisableexcept(FE_ALL_EXCEPT);
      ahead->compute(J);
      feclearexcept(FE_ALL_EXCEPT);
      feenableexcept(traps);
    }
    double As = 0.0;
    if (!ahead || ahead->state(J) == RowsAhead::kFaulted) {
      As = reference_row(s, J, row);
    } else {
      // The row raised no fault, so neither can its sum.
      for (std::int64_t I = 1; I <= nC; ++I) As = As + row[I - 1];
    }
    // From here on as written, with the traps of the run: the check and the period.
    const double r3 = s.R(J) * s.R(J) * s.R(J);
    const double netPull = static_cast<double>(s.nZ) - As;
    if (!(netPull > 0.0)) return UnboundCircle{J, netPull};
    s.W(J) = std::sqrt(r3 / netPull);
    s.om(J) = s.twoPi / (s.W(J) * s.tRef * s.fU);
  }
  return std::nullopt;
}

namespace {

void write_unbound_message(recio::Io& io, int unit, const ModelState& s, const UnboundCircle& c) {
  recio::ListWriter(io, unit)
      .text("*02Ko Error: nZ - As .LE.DZI *** ")
      .real(c.netPull)
      .text(" J = ")
      .integer(static_cast<std::int32_t>(c.J))
      .text(" R(J) = ")
      .real(s.R(c.J))
      .finish();
}

}  // namespace

void report_unbound_circle(recio::Io& io, const ModelState& s, const UnboundCircle& c) {
  // The report file is opened before the console message and once more before its own copy;
  // the second opening finds the unit already on that file and changes nothing, so the file
  // holds the message once.
  io.open(kReportUnit, kReportFile);
  write_unbound_message(io, recio::kConsoleOutput, s, c);
  io.open(kReportUnit, kReportFile);
  write_unbound_message(io, kReportUnit, s, c);
  io.close(kReportUnit);
}

bool coefficients_and_periods(recio::Io& io, ModelState& s, const Evaluation& evaluation) {
  const std::optional<UnboundCircle> unbound = coefficients(s, evaluation);
  if (unbound) {
    report_unbound_circle(io, s, *unbound);
    return false;
  }
  return true;
}

}  // namespace model
