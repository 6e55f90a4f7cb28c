#pragma once
// The coefficients of circles I of one row J, one circle at a time or several side by side, one
// in each lane. Every lane holds the very bits of the reference loop: the same terms in the same
// order, each with the correctly rounded power 1.5 and an IEEE division (lane_arithmetic.hpp).
// The lanes run in the processor's vector registers where it has them (four in AVX2 with fused
// multiply-add, eight in AVX-512), or four lane after lane in plain arithmetic on any processor.
#include <cstdint>

namespace model {

// How the circles I of a row are taken.
enum class Lanes {
  Auto,      // the widest vector registers the processor has, else one at a time
  Single,    // one circle at a time
  Portable,  // four at a time, lane after lane in plain arithmetic
  Vector,    // four at a time in AVX2 registers; lane after lane where the processor has none
  Wide,      // eight at a time in AVX-512 registers; four at a time where the processor has none
};

// Whether this processor has the registers and instructions of the Vector lanes: AVX2, and the
// fused multiply-add, which the processor reports apart.
bool vector_lanes_available();

// Whether it has those of the Wide lanes: AVX-512 besides AVX2 and the fused multiply-add.
bool wide_lanes_available();

// The lanes a row is formed with on this processor: Single, Portable, Vector or Wide.
Lanes lanes_in_use(Lanes asked);

// How many circles the lanes take side by side: 1, 4 or 8.
int lane_width(Lanes lanes);

// A1(J,I) of lane_width(lanes) circles I of row J side by side: circle l has RI[l] = R(I),
// cos[l][K - 1] the cosine of the phase difference phi(I,K) - phi(J,1) of its charge K, and
// self[l] when I = J; its coefficient goes to out[l]. RJ = R(J). `lanes` is one that
// lanes_in_use gives. Arithmetic faults are raised as they happen: the caller masks the traps or
// not.
void side_by_side(Lanes lanes, const double* RI, double RJ, const double* const* cos, const bool* self,
                  std::int64_t nQ, double* out);

// A1(J,I) of n circles I of row J, none of them J itself, whose charges all have the cosines
// cos[K - 1] (circles at the same start phase): out[i] for the circle of radius RI[i], as
// many at a time as `lanes` takes side by side, the rest one at a time.
void circles_at_one_phase(Lanes lanes, const double* RI, std::int64_t n, double RJ, const double* cos,
                          std::int64_t nQ, double* out);

// d^1.5 of lane_width(lanes) arguments side by side, as the quick path of those lanes forms it
// and the exact power where it is not sure: out[l] = pow15(d[l]).
void powers_side_by_side(Lanes lanes, const double* d, double* out);

}  // namespace model
