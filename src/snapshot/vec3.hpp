#pragma once
// Three-component vectors: Vec3 for values as read, Sum3 for sums kept in extended precision.
#include <cmath>

namespace snapshot {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(Vec3 a) { return std::sqrt(dot(a, a)); }
// The same length where the squares of the components overflow (beyond about 1.3e154) or
// vanish: the components are then measured in units of the largest. Infinite or NaN only when
// a component is.
inline double length(Vec3 a) {
  const double n = norm(a);
  if (std::isfinite(n) && n > 1e-150) return n;
  const double big = std::fmax(std::fabs(a.x), std::fmax(std::fabs(a.y), std::fabs(a.z)));
  if (!(big > 0.0) || !std::isfinite(big)) return std::isnan(a.x + a.y + a.z) ? NAN : big;
  return big * norm((1.0 / big) * a);
}
inline Vec3 unit(Vec3 a) { return (1.0 / norm(a)) * a; }

struct Sum3 {
  long double x = 0.0L;
  long double y = 0.0L;
  long double z = 0.0L;

  void add(long double s, Vec3 a) {
    x += s * a.x;
    y += s * a.y;
    z += s * a.z;
  }
  Vec3 value() const {
    return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
  }
};

}  // namespace snapshot
