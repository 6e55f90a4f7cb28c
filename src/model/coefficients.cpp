// The balance coefficients. A1(J,I) adds up the radial push that the charges of circle I exert
// on the first charge of circle J, in units of the pull of a unit charge at the centre at the
// radius of circle J. The net pull nZ - As then fixes the period through
// W(J)^2 = R(J)^3 / (nZ - As), with radii in R0 and periods in tRef.
#include "model/coefficients.hpp"

#include <cmath>
#include <string_view>

#include "model/files.hpp"
#include "model/power.hpp"
#include "recio/list_writer.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace model {

std::optional<UnboundCircle> coefficients(ModelState& s) {
  const std::int64_t nC = s.par.nC;
  const std::int64_t nQ = s.par.nQ;
  for (std::int64_t J = 1; J <= nC; ++J) {
    double As = 0.0;
    for (std::int64_t I = 1; I <= nC; ++I) {
      double A = 0.0;
      const double x = s.R(I) / s.R(J);
      for (std::int64_t K = 1; K <= nQ; ++K) {
        // The first charge of circle J does not push itself: its term is taken at the
        // opposite side of the circle, where it stays finite, and then dropped.
        const bool self = K == 1 && I == J;
        double dph = s.phi(I, K) - s.phi(J, 1);
        if (self) dph = s.pi;
        const double c = std::cos(dph) * x;
        double f = (1.0 - c) / pow15(((x * x) + 1.0) - c * 2.0);
        if (self) f = 0.0;
        A = A + f;
      }
      s.A1(J, I) = A;
      As = As + s.A1(J, I);
    }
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

bool coefficients_and_periods(recio::Io& io, ModelState& s) {
  const std::optional<UnboundCircle> unbound = coefficients(s);
  if (unbound) {
    report_unbound_circle(io, s, *unbound);
    return false;
  }
  return true;
}

}  // namespace model
