// Every charge and particle of the model is numbered by a 32-bit integer, as the snapshot file
// writes it. A model with more charges than such a number can count is refused before any file
// is written, rather than run with numbers that wrap around.
#include "run/counts.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

#include "run/run.hpp"

namespace run {

namespace {

// Bytes of every table a run of these counts holds at once: five circle columns, the phase and
// coefficient tables, and per particle three scalars and six vectors. Formed in doubles, which
// cannot overflow for any pair of 32-bit counts.
double table_bytes(const model::Parameters& par) {
  const double circles = std::max<double>(par.nC, 0.0);
  const double charges = std::max<double>(par.nQ, 1.0);
  const double particles = std::max(static_cast<double>(par.nC) * par.nQ + 1.0, 1.0);
  const double doubles = circles * 5.0 + circles * charges + circles * circles;
  return doubles * sizeof(double) + particles * (3.0 * sizeof(double) + 6.0 * sizeof(model::Vec3));
}

double memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(pages) * static_cast<double>(page_size);
}

}  // namespace

void check_counts(const model::Parameters& par) {
  const std::int64_t charges = static_cast<std::int64_t>(par.nC) * par.nQ;
  const std::int64_t particles = charges + 1;
  if (charges < std::numeric_limits<std::int32_t>::min() ||
      particles > std::numeric_limits<std::int32_t>::max()) {
    throw Refused("nC = " + std::to_string(par.nC) + " circles of nQ = " + std::to_string(par.nQ) +
                  " charges give " + std::to_string(charges) +
                  " circle charges, more than a 32-bit particle count can number");
  }
}

void check_memory(const model::Parameters& par) {
  // Tables larger than the machine's memory are refused before any is made: filling them
  // would only end in the system stopping the run from outside, with no report at all.
  if (table_bytes(par) > memory_bytes()) throw std::bad_alloc();
}

}  // namespace run
