/*
 * Turns a trailer's three scales into SI unit factors, marked known only if inputs and results are
 * usable.
 */
#include "snapshot/physical_units.hpp"

#include <cmath>

#include "snapshot/snapshot.hpp"

namespace snapshot {

PhysicalUnits physical_units(const Trailer& trailer) {
  PhysicalUnits u;
  auto usable = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!usable(trailer.mTot) || !usable(trailer.lU) || !usable(trailer.vInv)) return u;
  u.metre = trailer.lU;
  u.second = trailer.lU * trailer.vInv;
  u.kilogram = trailer.mTot;
  u.speed = 1.0 / trailer.vInv;
  u.joule = trailer.mTot / (trailer.vInv * trailer.vInv);
  // Usable inputs can still overflow or underflow: vInv = 1e-200 squares to zero, which makes
  // joule infinite.
  u.known = usable(u.second) && usable(u.speed) && usable(u.joule);
  return u;
}

}  // namespace snapshot
