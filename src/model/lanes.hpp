#pragma once
// Kinds of lanes for the arithmetic of the coefficient terms: one double (the reference loop,
// and circles taken one at a time), or four doubles lane after lane in plain arithmetic; the
// kinds in vector registers, four or eight doubles, are in coefficient_lanes.cpp. A kind of
// lanes L gives a value type L::V and a mask type L::Mask, and the IEEE operations on them, each
// rounded once: add, sub, mul, div, sqrt, fnmadd (c - a*b) and fmsub (a*b - c).
#include <cmath>
#include <cstdint>

// The steps of a term are inlined into the loop that calls them, whatever the compiler's depth
// of inlining: in the vector registers a step left out of line would hand every value through
// memory, and would run without the vector instructions of its caller.
#define RINGINIT_LANE_STEP [[gnu::always_inline]] inline

namespace model {

// One double.
struct OneLane {
  static constexpr int kWidth = 1;
  using V = double;
  using Mask = bool;
  static V same(double a) { return a; }
  static V load(const double* in) { return in[0]; }
  static V gather(const double* const* rows, std::int64_t k) { return rows[0][k]; }
  static void store(double* out, V a) { out[0] = a; }
  static Mask where(const bool* m) { return m[0]; }
  static Mask every() { return true; }
  static V add(V a, V b) { return a + b; }
  static V sub(V a, V b) { return a - b; }
  static V mul(V a, V b) { return a * b; }
  static V div(V a, V b) { return a / b; }
  static V sqrt(V a) { return std::sqrt(a); }
  static V fnmadd(V a, V b, V c) { return std::fma(-a, b, c); }
  static V fmsub(V a, V b, V c) { return std::fma(a, b, -c); }
  static V minus_twice(V a, V c) { return a - c * 2.0; }
  // Quiet comparisons: a NaN compares unequal without raising the invalid operation.
  static Mask equal(V a, V b) { return a == b; }
  static Mask at_least(V a, V b) { return std::isgreaterequal(a, b); }
  static Mask at_most(V a, V b) { return std::islessequal(a, b); }
  static Mask both(Mask a, Mask b) { return a && b; }
  static bool all(Mask m) { return m; }
  static bool lane(Mask m, int) { return m; }
  static V select(Mask m, V yes, V no) { return m ? yes : no; }
};

// Four doubles, one lane after the other.
struct PlainLanes {
  static constexpr int kWidth = 4;
  struct V {
    double l[4];
  };
  struct Mask {
    bool l[4];
  };
  // One operation of one double in every lane; the operation is a template argument, so that
  // it is called directly and inlined.
  template <auto op>
  static V each(V a, V b) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = op(a.l[i], b.l[i]);
    return r;
  }
  template <auto op>
  static V each(V a, V b, V c) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = op(a.l[i], b.l[i], c.l[i]);
    return r;
  }
  template <auto test>
  static Mask each_test(V a, V b) {
    Mask m;
    for (int i = 0; i < 4; ++i) m.l[i] = test(a.l[i], b.l[i]);
    return m;
  }
  static V same(double a) { return {{a, a, a, a}}; }
  static V load(const double* in) { return {{in[0], in[1], in[2], in[3]}}; }
  static V gather(const double* const* rows, std::int64_t k) {
    return {{rows[0][k], rows[1][k], rows[2][k], rows[3][k]}};
  }
  static void store(double* out, V a) {
    for (int i = 0; i < 4; ++i) out[i] = a.l[i];
  }
  static Mask where(const bool* m) { return {{m[0], m[1], m[2], m[3]}}; }
  static Mask every() { return {{true, true, true, true}}; }
  static V add(V a, V b) { return each<OneLane::add>(a, b); }
  static V sub(V a, V b) { return each<OneLane::sub>(a, b); }
  static V mul(V a, V b) { return each<OneLane::mul>(a, b); }
  static V div(V a, V b) { return each<OneLane::div>(a, b); }
  static V sqrt(V a) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = OneLane::sqrt(a.l[i]);
    return r;
  }
  static V fnmadd(V a, V b, V c) { return each<OneLane::fnmadd>(a, b, c); }
  static V fmsub(V a, V b, V c) { return each<OneLane::fmsub>(a, b, c); }
  static V minus_twice(V a, V c) { return each<OneLane::minus_twice>(a, c); }
  static Mask equal(V a, V b) { return each_test<OneLane::equal>(a, b); }
  static Mask at_least(V a, V b) { return each_test<OneLane::at_least>(a, b); }
  static Mask at_most(V a, V b) { return each_test<OneLane::at_most>(a, b); }
  static Mask both(Mask a, Mask b) {
    return {{a.l[0] && b.l[0], a.l[1] && b.l[1], a.l[2] && b.l[2], a.l[3] && b.l[3]}};
  }
  static bool all(Mask m) { return m.l[0] && m.l[1] && m.l[2] && m.l[3]; }
  static bool lane(Mask m, int i) { return m.l[i]; }
  static V select(Mask m, V yes, V no) {
    V r;
    for (int i = 0; i < 4; ++i) r.l[i] = m.l[i] ? yes.l[i] : no.l[i];
    return r;
  }
};

}  // namespace model
