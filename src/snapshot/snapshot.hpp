#pragma once
// What a snapshot file holds, as read: the header totals and settings, one entry per particle
// and the trailer with the scales of the units.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/vec3.hpp"

namespace snapshot {

inline constexpr int kHeaderItems = 25;
inline constexpr int kParticleItems = 16;
inline constexpr int kTrailerItems = 16;

// The cube-root count the writer puts in the header: the nearest integer to (nP + 1)^(1/3),
// computed with the same real power.
inline std::int32_t cube_count(std::int32_t nP) {
  const double x = std::pow(static_cast<double>(nP) + 1.0, 0.3333333333333333);
  return static_cast<std::int32_t>(x + 0.5);
}

struct Header {
  double mMax = 0.0;  // largest particle mass
  Vec3 P;             // momentum after centring
  Vec3 L;             // angular momentum
  double hdrValue = 0.0;
  std::int32_t nP = 0;
  std::int32_t nCube = 0;
  double kD = 0.0;
};

struct Particle {
  double mass = 0.0;
  Vec3 pos;
  Vec3 vel;
  double radius = 0.0;
  double charge = 0.0;
};

struct Trailer {
  std::int32_t trlValue = 0;
  std::int32_t nP = 0;
  double mTot = 0.0;  // mass unit
  double lU = 0.0;    // length unit
  double vInv = 0.0;  // reciprocal of the velocity unit
};

// A fixed setting or a spare field whose value differs from the one the writer always puts
// there; kept for the warnings of the report, it does not make the file unreadable.
struct StrayValue {
  long line = 0;
  std::string where;  // "header item 3", "particle 5 item 9"
  double value = 0.0;
  double expected = 0.0;
};

// An item that holds no finite number (the writer's texts "1#INF", "1#QNAN", ... are read as
// infinity and NaN); kept so that the checks can say where it stands.
struct NonFiniteValue {
  long line = 0;
  std::string where;  // "header item 7", "particle 3 item 14", "trailer item 4"
  double value = 0.0;
};

struct Snapshot {
  std::string name;  // the file name, for messages
  Header header;
  std::vector<Particle> particles;  // particle 1 (the central body) first
  Trailer trailer;
  std::vector<StrayValue> strays;  // only the first few are kept
  std::int64_t strayCount = 0;
  std::vector<NonFiniteValue> nonFinite;  // only the first few are kept
  std::int64_t nonFiniteCount = 0;
  std::int64_t nonFiniteParticles = 0;  // particles with such a value among their items
};

}  // namespace snapshot
