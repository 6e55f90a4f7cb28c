/*
 * Moves the start phase of each circle between the model state and a list-directed text file, one
 * record per circle from 1 to nC.
 */
#include "formats/phase_files.hpp"

#include <cstdint>

#include "formats/files.hpp"
#include "recio/list_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/units.hpp"

namespace formats {

void read_start_phases(recio::Io& io, model::ModelState& s) {
  io.open(kPhaseInputUnit, kPhaseInputFile);
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    std::int32_t circle = 0;
    // The record's place decides the circle: a second line reading 7 0.5 sets phi(2,1), not
    // phi(7,1).
    recio::ListReader(io, kPhaseInputUnit).integer(circle).real(s.phi(I, 1)).finish();
  }
  io.close(kPhaseInputUnit);
}

void write_start_phases(recio::Io& io, const model::ModelState& s) {
  io.open(kPhaseOutputUnit, kPhaseOutputFile);
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    recio::ListWriter(io, kPhaseOutputUnit)
        .integer(static_cast<std::int32_t>(I))
        .real(s.phi(I, 1))
        .finish();
  }
  io.close(kPhaseOutputUnit);
}

}  // namespace formats
