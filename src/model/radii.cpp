// The circle radii. Computed radii put the first circle where it would turn once in tRef if it
// were alone, and every further circle I at I * dR times that radius; they are shown in the
// report file as they are formed. Radii read from a file are used as they stand.
#include "model/radii.hpp"

#include <string_view>

#include "model/files.hpp"
#include "model/power.hpp"
#include "recio/list_reader.hpp"
#include "recio/list_writer.hpp"
#include "recio/units.hpp"

namespace model {

namespace {

// One record per circle: a number that is not looked at, and the radius.
void read_radii(recio::Io& io, ModelState& s) {
  io.open(kRadiiUnit, std::string_view(s.par.radFile.data(), s.par.radFile.size()));
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    std::int32_t circle = 0;
    recio::ListReader(io, kRadiiUnit).integer(circle).real(s.R(I)).finish();
  }
  io.close(kRadiiUnit);
}

// The radii are shown one by one as they are formed, so that a radius that cannot be formed
// leaves the ones before it in the report file.
void compute_radii(recio::Io& io, ModelState& s) {
  s.R(1) = first_radius(s);
  io.open(kReportUnit, kReportFile);
  recio::ListWriter(io, kReportUnit).text("Devided on R0 radii of the circles").finish();
  recio::ListWriter(io, kReportUnit).text("           1   ").real(s.R(1)).finish();
  for (std::int64_t I = 2; I <= s.par.nC; ++I) {
    s.R(I) = outer_radius(s, I);
    recio::ListWriter(io, kReportUnit).integer(static_cast<std::int32_t>(I)).real(s.R(I)).finish();
  }
  io.close(kReportUnit);
}

}  // namespace

double first_radius(const ModelState& s) {
  return cube_root_power(static_cast<double>(s.nZ) - s.S);
}

double outer_radius(const ModelState& s, std::int64_t I) {
  return s.R(1) * static_cast<double>(I) * s.par.dR;
}

void radii(recio::Io& io, ModelState& s) {
  if (s.par.iRad == 1) {
    read_radii(io, s);
  } else {
    compute_radii(io, s);
  }
}

}  // namespace model
