// The real powers of the model.
#include "model/power.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "model/quick_power.hpp"

namespace model {

double cube_root_power(double x) { return std::pow(x, kThird); }

namespace {

__extension__ typedef unsigned __int128 U128;

// A 256-bit unsigned integer, least significant word first.
using Wide = std::array<std::uint64_t, 4>;

Wide wide(U128 v) { return {static_cast<std::uint64_t>(v), static_cast<std::uint64_t>(v >> 64), 0, 0}; }

Wide times(const Wide& a, std::uint64_t m) {
  Wide out{};
  U128 carry = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    U128 t = static_cast<U128>(a[i]) * m + carry;
    out[i] = static_cast<std::uint64_t>(t);
    carry = t >> 64;
  }
  return out;
}

Wide shifted_left(const Wide& a, int n) {
  Wide out{};
  const int words = n / 64, bits = n % 64;
  for (int i = 3; i >= words; --i) {
    std::uint64_t v = a[static_cast<std::size_t>(i - words)] << bits;
    if (bits != 0 && i - words - 1 >= 0) v |= a[static_cast<std::size_t>(i - words - 1)] >> (64 - bits);
    out[static_cast<std::size_t>(i)] = v;
  }
  return out;
}

int compare(const Wide& a, const Wide& b) {
  for (int i = 3; i >= 0; --i) {
    const auto k = static_cast<std::size_t>(i);
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

// Sign of d^1.5 - M * 2^b, decided exactly as the sign of d^3 - M^2 * 2^(2b).
int compare_with_midpoint(double d, std::uint64_t M, int b) {
  int e = 0;
  const double f = std::frexp(d, &e);
  const auto D = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const int a = e - 53;
  Wide cube = times(wide(static_cast<U128>(D) * D), D);  // below 2^159
  Wide square = wide(static_cast<U128>(M) * M);            // below 2^110
  const int shift = 2 * b - 3 * a;
  if (shift >= 0) {
    square = shifted_left(square, shift);
  } else {
    cube = shifted_left(cube, -shift);
  }
  return compare(cube, square);
}

}  // namespace

// The correctly rounded d^1.5: the library's general power is off by one unit in the last place
// for about one argument in a thousand, which would make the coefficients depend on it.
double pow15(double d) {
  // Most arguments: hi + lo is so far from a rounding boundary that the error bound of the
  // parts cannot move it across one, and their sum is the correctly rounded power.
  if (d >= kQuickLowest && d <= kQuickHighest) {
    bool sure = false;
    const double quick = pow15_quick<OneLane>(d, sure);
    if (sure) return quick;
  }
  if (!(d > 0.0) || std::isinf(d)) {
    // Zero, infinity, and the invalid operation of a negative or NaN argument.
    return d == 0.0 ? 0.0 : std::pow(d, 1.5);
  }
  // Arguments far from 1 are scaled by an even power of two, so that nothing overflows or
  // underflows before the last rounding: (d 2^k)^1.5 = d^1.5 2^(1.5k).
  int k = 0;
  if (d > kQuickHighest) k = -600;
  if (d < kQuickLowest) k = 600;
  const double scaled = std::ldexp(d, k);
  double hi = 0.0, lo = 0.0;
  pow15_parts<OneLane>(scaled, hi, lo);
  const int back = -(3 * k) / 2;  // the result is (hi + lo) * 2^back

  // The grid of the result, in the scaled domain: 53 bits below the leading bit of hi (one bit
  // finer just below a power of two), or the subnormal spacing 2^-1074.
  int hi_exp = 0;
  const double hi_frac = std::frexp(hi, &hi_exp);
  int q_exp = hi_exp - 53;
  if (hi_frac == 0.5 && lo < 0.0) q_exp -= 1;
  if (q_exp + back < -1074) q_exp = -1074 - back;

  // hi + lo = (whole + frac) * 2^q_exp, whole an integer below 2^54.
  const double n = std::ldexp(hi, -q_exp);
  double whole = std::nearbyint(n);
  const double frac = (n - whole) + std::ldexp(lo, -q_exp);
  const double distance = std::fabs(std::fabs(frac) - 0.5);
  if (distance > 0x1p-40) {
    if (frac > 0.5) whole += 1.0;
    if (frac < -0.5) whole -= 1.0;
  } else {
    // Too close to the midpoint between two results to trust hi + lo: decide exactly.
    const double side = frac > 0.0 ? 1.0 : -1.0;
    const auto W = static_cast<std::uint64_t>(whole);
    const std::uint64_t M = side > 0.0 ? 2 * W + 1 : 2 * W - 1;  // midpoint = M * 2^(q_exp - 1)
    const int sign = compare_with_midpoint(scaled, M, q_exp - 1);
    const bool whole_is_odd = (W & 1u) != 0;
    if (side > 0.0 && (sign > 0 || (sign == 0 && whole_is_odd))) whole += 1.0;
    if (side < 0.0 && (sign < 0 || (sign == 0 && whole_is_odd))) whole -= 1.0;
  }
  return std::ldexp(whole, q_exp + back);
}

}  // namespace model
