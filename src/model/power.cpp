// The real powers of the model, evaluated by the library's general power function.
#include "model/power.hpp"

#include <cmath>

namespace model {

double cube_root_power(double x) { return std::pow(x, kThird); }

double pow15(double d) { return std::pow(d, 1.5); }

}  // namespace model
