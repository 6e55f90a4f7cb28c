#include "inspect/csv_report.hpp"
#include "snapshot/text_form.hpp"

#include <cstdio>
#include <string>

#include "inspect/physical_report.hpp"

namespace inspect {

namespace {

}  // namespace

void write_csv(std::ostream& out, const snapshot::Diagnostics& d) {
  out << "circle,charges,radius_lU,speed_lU_per_tU,period_tU,residual,worst_particle,"
         "charges_summed,charges_unbalanced,balanced,limit"
      << csv_physical_header() << '\n';
  // Row 0, the central body: its distance from and speed about the centre of mass (no period:
  // it follows all its circles at once), and its pull against its recoil.
  if (d.finiteValues && d.particles > 0) {
    const snapshot::CentralReport& c = d.central;
    out << "0,1," << snapshot::exact_real(c.distance) << ',' << snapshot::exact_real(c.speed) << ",," << snapshot::exact_real(c.residual)
        << ",1,1," << (c.balanced ? 0 : 1) << ',' << (c.balanced ? "yes" : "no") << ','
        << snapshot::exact_real(c.limit) << csv_physical_central(c, d.units) << '\n';
  }
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    const snapshot::CircleReport& c = d.circles[i];
    out << i + 1 << ',' << c.charges << ',' << snapshot::exact_real(c.radius) << ',' << snapshot::exact_real(c.speed) << ','
        << snapshot::exact_real(c.period) << ',' << snapshot::exact_real(c.residual) << ',' << c.worst << ',' << c.checked << ','
        << c.unbalanced << ',' << (c.balanced() ? "yes" : "no") << ',' << snapshot::exact_real(c.limit)
        << csv_physical_values(c, d.units) << '\n';
  }
}

}  // namespace inspect
