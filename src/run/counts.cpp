// Every charge and particle of the model is numbered by a 32-bit integer, as the snapshot file
// writes it. A model with more charges than such a number can count is refused before any file
// is written, rather than run with numbers that wrap around.
#include "run/counts.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "run/run.hpp"

namespace run {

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

}  // namespace run
