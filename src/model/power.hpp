#pragma once
// The two real powers of the model. Every cube root is the power with the exponent `third`
// (not an exact cube root: 64 gives 3.9999999999999996), and the distance term of the force
// coefficients is the power 1.5 of its squared distance. Both sit behind one function each so
// that the whole model uses one and the same evaluation of them.

namespace model {

// The double nearest to one third; the exponent of every cube root of the model.
inline constexpr double kThird = 0.3333333333333333;

// x raised to the real power `third`. A negative x is an invalid operation.
double cube_root_power(double x);

// d raised to the real power 1.5, correctly rounded. A negative d is an invalid operation.
double pow15(double d);

}  // namespace model
