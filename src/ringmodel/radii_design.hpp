#pragma once
// Design of circle radii that ringinit can bind: R(1) < R(2) < ... < R(nC), in units of R0,
// such that every circle J keeps a net pull nZ - As of at least a given margin, with the gaps
// between neighbouring circles as small as the search finds them. Pure computation: no
// printing and no files.
//
// How the radii are found. Every coefficient depends on the radii only through their ratios,
// so circle 1 is put where ringinit's computed radii put it, (nZ - S)^third, and each further
// circle J is placed, from the inside out, at the smallest ratio R(J) / R(J-1) at which it is
// bound with the margin by the circles inside it and its own charges. Three facts make this
// work:
//  - the circles inside J push it outward, and each of them pushes hardest when its charges
//    stand in line with those of J. The search takes them in line, whatever start phases the
//    run will use: circles turn at different rates, so their relative phase does not stay as
//    the run starts it, and radii that held only because the charges of neighbours sit between
//    each other would come apart at once (they would also let neighbouring circles close up to
//    the same radius);
//  - the circles outside J push it inward, so leaving them out of its search is on the safe
//    side, except for an outer neighbour very close to J whose charges sit between those of J:
//    that one pushes outward. The finished radii are therefore weighed once more with every
//    circle present by the model's own coefficient code, with the start phases asked for and
//    the radii as the radii file will give them back, and a circle short of the margin gets
//    wider gaps on both sides until every circle passes;
//  - the outermost circle keeps only its own share nQ of the nucleus against the push of its
//    own charges (the self-repulsion sum S of nQ charges), so no radii bind circles of more
//    than about 472 charges; and the gaps may not grow beyond what a double can hold as R^3.
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include <string>

#include "model/ring_model.hpp"
#include "ringmodel/radii_model.hpp"

namespace ringmodel {

struct RadiiRequest {
  std::int32_t circles = 1;  // nC, at least 1
  std::int32_t charges = 1;  // nQ, at least 1
  double margin = 0.01;      // the least net pull nZ - As of every circle; positive
  StartPhases phases = StartPhases::alternate;
  // Every R^3 and 1/R^3 stays at or below this (ringinit forms R^3 and its periods from it).
  double maxCube = 0x1p1000;
  int threads = 0;  // threads of the search (0: the machine's cores); the check takes the model's own
};

struct DesignedCircle {
  double R = 0.0;       // radius in R0, exactly as the radii file gives it back
  double ratio = 0.0;   // R(I) / R(I-1); 0 for circle 1
  double margin = 0.0;  // nZ - As, as ringinit computes it for these radii
};

struct RadiiDesign {
  std::vector<DesignedCircle> circles;
  std::int32_t widenings = 0;  // gaps widened after the check with every circle present
};

// Why no radii bind, with the nearest request that does.
struct NoRadii {
  enum class Reason {
    charges,  // no circle of nQ charges keeps the margin: see smallestCharges, largestCharges
    circles,  // the gaps of nC circles do not fit in the range of R^3: see largestCircles
    unchecked,  // the check kept finding a circle short of the margin (circle)
  };
  Reason reason = Reason::charges;
  double ownMargin = 0.0;  // nQ - A1(J,J): the most the outermost circle can keep
  std::int32_t smallestCharges = 0, largestCharges = 0;  // 0: no count of charges will do
  std::int32_t largestCircles = 0;
  std::int32_t circle = 0;
};

using RadiiOutcome = std::variant<RadiiDesign, NoRadii>;

struct DesignProgress {
  enum class Stage { placing, narrowing, checking };
  Stage stage = Stage::placing;
  std::int32_t done = 0, total = 0;  // circles placed (placing), designs tried (narrowing)
};
using ProgressFn = std::function<void(const DesignProgress&)>;

// The largest count of charges per circle that the request's counts are checked against: the
// capacity of ringinit's circle tables, also the limit on the number of circles.
inline constexpr std::int32_t kMostCharges = 1000;
inline constexpr std::int32_t kMostCircles = 1000;

// The request's counts must lie in 1 .. kMostCircles and 1 .. kMostCharges, its margin must be
// positive and finite, and maxCube above 8.
RadiiOutcome design_radii(const RadiiRequest& request, const ProgressFn& progress = {});

// Radii designed for the circles of a ring model with the least net pull `margin`, in R0 from
// the innermost circle out, as the radii file would give them back; or why there are none, in
// the words of `ringmodel radii`.
using ModelRadii = std::variant<std::vector<double>, std::string>;
ModelRadii design_model_radii(const model::RingModel& m, double margin);

}  // namespace ringmodel
