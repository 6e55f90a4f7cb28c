// The tables hold exactly the circles, charges and particles of the model read, so that any
// count that fits in memory can be run; nothing is capped at a fixed capacity.
#include "model/tables.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace model {

namespace {

std::int64_t circles_of(const Parameters& par) { return std::max<std::int64_t>(par.nC, 0); }
std::int64_t particles_of(const Parameters& par) {
  return std::max<std::int64_t>(static_cast<std::int64_t>(par.nC) * par.nQ + 1, 1);
}

// A table longer than any vector can hold is the same shortage as one that fails to allocate:
// the run is refused for lack of memory.
template <typename Sizing>
void sized(Sizing sizing) {
  try {
    sizing();
  } catch (const std::length_error&) {
    throw std::bad_alloc();
  }
}

}  // namespace

double table_bytes(const Parameters& par, int rowThreads) {
  // Formed in doubles, which cannot overflow for any pair of 32-bit counts. Every table of one
  // index has an unused entry 0, as size_circle_tables and size_particle_tables make them.
  const double circles = static_cast<double>(circles_of(par));
  const double charges = std::max<double>(par.nQ, 1.0);
  const double particles = static_cast<double>(particles_of(par));
  const double threads = std::max(rowThreads, 0);
  // mC, W, om, rC and qCC; R; phases; coefficients; the cosines of one row on every thread.
  const double circleDoubles = (circles + 1.0) * 5.0 + (std::max(circles, 1.0) + 1.0) + circles * charges +
                               circles * circles + threads * circles * std::max<double>(par.nQ, 0.0);
  // nQC.
  const double countBytes = (circles + 1.0) * sizeof(std::int32_t);
  // The plan of the fast sums: groups, chunks and marks, a few dozen bytes a circle.
  const double planBytes = threads > 0.0 ? circles * 64.0 : 0.0;
  // Per particle three scalars and six vectors.
  const double particleBytes = (particles + 1.0) * (3.0 * sizeof(double) + 6.0 * sizeof(Vec3));
  return circleDoubles * sizeof(double) + countBytes + planBytes + particleBytes;
}

void size_tables(ModelState& s, int rowThreads) {
  size_circle_tables(s);
  size_row_cosines(s, rowThreads);
  size_particle_tables(s);
}

void size_circle_tables(ModelState& s) {
  const std::int64_t circles = circles_of(s.par);
  const std::int64_t charges = std::max<std::int64_t>(s.par.nQ, 1);
  sized([&] {
    s.mC.resize(circles);
    s.R.resize(std::max<std::int64_t>(circles, 1));
    s.W.resize(circles);
    s.om.resize(circles);
    s.nQC.resize(circles);
    s.qCC.resize(circles);
    s.phi.resize(circles, charges);
    s.A1.resize(circles, circles);
  });
}

void size_row_cosines(ModelState& s, int threads) {
  const std::int64_t cosines = circles_of(s.par) * std::max<std::int64_t>(s.par.nQ, 0);
  sized([&] { s.rowCosines.resize(std::max(threads, 0), cosines); });
}

void size_particle_tables(ModelState& s) {
  const std::int64_t particles = particles_of(s.par);
  sized([&] {
    s.mass.resize(particles);
    s.chg.resize(particles);
    s.rad.resize(particles);
    s.pos.resize(particles);
    s.vel.resize(particles);
    s.pos2.resize(particles);
    s.vel2.resize(particles);
    s.xc.resize(particles);
    s.vc.resize(particles);
    s.rC.resize(circles_of(s.par));
  });
}

}  // namespace model
