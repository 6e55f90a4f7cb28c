#pragma once
// Closed forms of a ring of charges that the tests of the radii designer, the builder and the
// persistence designer derive their expectations from.
#include <cmath>

namespace ring_sums {

inline constexpr long double kPi = 3.141592653589793238462643383279L;

// Bohr's s_n = (1/4) sum_{k=1}^{n-1} csc(pi k / n): the push of a ring's other charges on one
// of them, in units of the pull of one of them at the centre.
inline long double screening(int n) {
  long double s = 0.0L;
  for (int k = 1; k < n; ++k) s += 0.25L / std::sin(kPi * k / n);
  return s;
}

}  // namespace ring_sums
