/*
 * Fills R(1) to R(nC) from a list-directed file, one record per radius.
 */
#include "formats/radii_file.hpp"

#include <cstdint>
#include <string_view>

#include "formats/files.hpp"
#include "recio/list_reader.hpp"
#include "recio/units.hpp"

namespace formats {

void read_radii(recio::Io& io, model::ModelState& s) {
  // The name is passed at its full fixed width, any padding blanks included.
  io.open(kRadiiUnit, std::string_view(s.par.radFile.data(), s.par.radFile.size()));
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    std::int32_t circle = 0;
    recio::ListReader(io, kRadiiUnit).integer(circle).real(s.R(I)).finish();
  }
  io.close(kRadiiUnit);
}

}  // namespace formats
