#include "formats/report.hpp"

#include <algorithm>
#include <cstdint>

#include "formats/files.hpp"
#include "recio/format_writer.hpp"
#include "recio/list_writer.hpp"
#include "recio/units.hpp"

namespace formats {

namespace {

// A row record holds the circle number and up to 20 coefficients. A longer row goes on in
// further records of up to 20 coefficients each, shifted by the width of the number field so
// that every coefficient stands in the column of the one 20 places before it. The row format
// cannot carry a long row by itself: when its items outlast it, it starts again at the number
// field, which does not take a coefficient.
constexpr int kPerRecord = 20;
constexpr const char* kRowFormat = "(I5,20E13.4)";
constexpr const char* kContinuationFormat = "(5X,20E13.4)";

void write_row(recio::Io& io, const model::ModelState& s, std::int64_t J) {
  const std::int64_t nC = s.par.nC;
  std::int64_t I = 1;
  recio::FormatWriter first(io, kReportUnit, kRowFormat);
  first.integer(static_cast<std::int32_t>(J));
  for (; I <= std::min<std::int64_t>(nC, kPerRecord); ++I) first.real(s.A1(J, I));
  first.finish();
  while (I <= nC) {
    recio::FormatWriter more(io, kReportUnit, kContinuationFormat);
    const std::int64_t last = std::min<std::int64_t>(nC, I + kPerRecord - 1);
    for (; I <= last; ++I) more.real(s.A1(J, I));
    more.finish();
  }
}

}  // namespace

void RadiiBlock::add(const model::ModelState& s, std::int64_t I) {
  if (I == 1) {
    io_.open(kReportUnit, kReportFile);
    recio::ListWriter(io_, kReportUnit).text("Devided on R0 radii of the circles").finish();
    recio::ListWriter(io_, kReportUnit).text("           1   ").real(s.R(1)).finish();
    return;
  }
  recio::ListWriter(io_, kReportUnit).integer(static_cast<std::int32_t>(I)).real(s.R(I)).finish();
}

void RadiiBlock::finish() { io_.close(kReportUnit); }

void write_unbound_message(recio::Io& io, int unit, const model::ModelState& s, const model::UnboundCircle& c) {
  recio::ListWriter(io, unit)
      .text(kUnboundCircleText)
      .real(c.netPull)
      .text(" J = ")
      .integer(static_cast<std::int32_t>(c.J))
      .text(" R(J) = ")
      .real(s.R(c.J))
      .finish();
}

void report_unbound_circle(recio::Io& io, const model::ModelState& s, const model::UnboundCircle& c) {
  // The report file is opened before the console message and once more before its own copy;
  // the second opening finds the unit already on that file and changes nothing, so the file
  // holds the message once.
  io.open(kReportUnit, kReportFile);
  write_unbound_message(io, recio::kConsoleOutput, s, c);
  io.open(kReportUnit, kReportFile);
  write_unbound_message(io, kReportUnit, s, c);
  io.close(kReportUnit);
}

void write_report_block(recio::Io& io, const model::ModelState& s) {
  const std::int64_t nC = s.par.nC;
  io.open(kReportUnit, kReportFile);
  recio::ListWriter(io, kReportUnit)
      .text("Relative radii (R(I)/R0) of the circles and periods")
      .finish();
  for (std::int64_t I = 1; I <= nC; ++I) {
    recio::ListWriter(io, kReportUnit)
        .integer(static_cast<std::int32_t>(I))
        .real(s.R(I))
        .real(s.W(I))
        .finish();
  }
  recio::ListWriter(io, kReportUnit).text("Coefficients A1(J,I) of the equations").finish();
  for (std::int64_t J = 1; J <= nC; ++J) write_row(io, s, J);
  io.close(kReportUnit);
}

}  // namespace formats
