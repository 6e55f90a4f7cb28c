#pragma once
// Four circles I of one coefficient row side by side, one in each lane. Every lane goes through
// the same operations as the one-circle loop, in the same order, so it holds the very bits that
// loop gives. The lanes run in the processor's vector registers where it has them (AVX2 with
// fused multiply-add), or lane after lane in plain arithmetic on any processor.
#include <cstdint>
#include <span>

#include "model/state.hpp"

namespace model {

// How the circles I of a row are taken.
enum class Lanes {
  Auto,      // four at a time in vector registers where the processor has them, else one at a time
  Single,    // one circle at a time
  Portable,  // four at a time, lane after lane in plain arithmetic
  Vector,    // four at a time in vector registers; lane after lane where the processor has none
};

// cos(pi) is -1 exactly: the first charge of circle J is taken at the opposite side of the
// circle, where its term stays finite, and the term is then dropped.
inline constexpr double kCosPi = -1.0;

// Whether this processor has the vector registers and instructions of the Vector lanes.
bool vector_lanes_available();

// The lanes a row is formed with on this processor: Single, Portable or Vector.
Lanes lanes_in_use(Lanes asked);

// Four circles I of a row, with the group of each (the cosines of a group are shared by every
// circle whose start phase it holds).
struct Chunk {
  std::int64_t circle[4];
  std::int32_t group[4];
};

// Sets row[I - 1] = A1(J,I) for the four circles I of every chunk. The cosine of the phase
// difference of charge K of a circle of group g is cosines[g * stride + K - 1]. `lanes` is
// Portable or Vector (as lanes_in_use gives it).
void four_at_a_time(const ModelState& s, std::int64_t J, std::span<const Chunk> chunks, const double* cosines,
                    std::int64_t stride, Lanes lanes, double* row);

}  // namespace model
