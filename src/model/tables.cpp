// The circle tables hold exactly the circles and charges of the model read, so that any
// count that fits in memory can be run; nothing is capped at a fixed capacity.
#include "model/tables.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace model {

void size_circle_tables(ModelState& s) {
  const std::int64_t circles = std::max<std::int64_t>(s.par.nC, 0);
  const std::int64_t charges = std::max<std::int64_t>(s.par.nQ, 1);
  try {
    s.mC.resize(circles);
    s.R.resize(std::max<std::int64_t>(circles, 1));
    s.W.resize(circles);
    s.om.resize(circles);
    s.phi.resize(circles, charges);
    s.A1.resize(circles, circles);
  } catch (const std::length_error&) {
    // A table longer than any vector can hold is the same shortage as one that fails to
    // allocate: the run is refused for lack of memory.
    throw std::bad_alloc();
  }
}

}  // namespace model
