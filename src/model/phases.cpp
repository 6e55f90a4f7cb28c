// The circle phases. Neighbouring circles are offset by half the angle between neighbouring
// charges unless every circle is asked to start at 0; a phase input file replaces the start
// phases altogether, and without one the start phases are written out so that a later run can
// take them up as its input.
#include "model/phases.hpp"

#include <cstdint>

#include "model/files.hpp"
#include "recio/list_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/units.hpp"

namespace model {

namespace {

// One record per circle: a number that is not looked at, and the start phase.
void read_start_phases(recio::Io& io, ModelState& s) {
  io.open(kPhaseInputUnit, kPhaseInputFile);
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    std::int32_t circle = 0;
    recio::ListReader(io, kPhaseInputUnit).integer(circle).real(s.phi(I, 1)).finish();
  }
  io.close(kPhaseInputUnit);
}

void write_start_phases(recio::Io& io, const ModelState& s) {
  io.open(kPhaseOutputUnit, kPhaseOutputFile);
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    recio::ListWriter(io, kPhaseOutputUnit)
        .integer(static_cast<std::int32_t>(I))
        .real(s.phi(I, 1))
        .finish();
  }
  io.close(kPhaseOutputUnit);
}

}  // namespace

void start_pattern(ModelState& s) {
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    if (s.par.iPhs == 1 || I % 2 == 1) {
      s.phi(I, 1) = 0.0;
    } else {
      s.phi(I, 1) = s.dPhi * 0.5;
    }
  }
}

void spread_phases(ModelState& s) {
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    for (std::int64_t K = 2; K <= s.par.nQ; ++K) {
      s.phi(I, K) = s.phi(I, K - 1) + s.dPhi;
    }
  }
}

void phases(recio::Io& io, ModelState& s) {
  start_pattern(s);
  if (s.par.iPhsFile == 1) {
    read_start_phases(io, s);
  } else {
    write_start_phases(io, s);
  }
  spread_phases(s);
}

}  // namespace model
