#pragma once
// Design of circle radii that the model can bind: R(1) < R(2) < ... < R(nC), in units of R0,
// such that every circle J keeps a net pull qZ - As (nZ - As for ringinit) of at least a given
// margin, with the gaps between neighbouring circles as small as the search finds them. The
// circles are those of a ring model: each of its own count, charge and mass, about a nucleus
// of any charge; ringinit's circles of nQ electrons about a nucleus of their charge are one
// such model. Pure computation: no printing and no files.
//
// How the radii are found. Every coefficient depends on the radii only through their ratios,
// so circle 1 is put where ringinit's computed radii put it, (qZ - S)^third, and each further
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
//  - however wide its gaps, circle J keeps at most the nucleus charge less the charge of the
//    circles inside it (which then push as if at the centre) against the push of its own
//    charges; for circles of nQ charges about a nucleus of their charge the outermost keeps
//    only its own share nQ against the self-repulsion sum S of nQ charges, so no radii bind
//    circles of more than about 472 charges. And the gaps may not grow beyond what a double
//    can hold as R^3.
//
// The circles must hold negative charges (electrons, or charges of their sign): the nucleus
// holds them, and every circle pushes every other one.
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include <string>

#include "model/ring_model.hpp"
#include "radii/radii_model.hpp"

namespace radii {

struct RadiiRequest {
  std::int32_t circles = 1;  // nC, at least 1
  std::int32_t charges = 1;  // nQ, at least 1
  double margin = 0.01;      // the least net pull nZ - As of every circle; positive
  StartPhases phases = StartPhases::alternate;
  // Every R^3 and 1/R^3 stays at or below this (ringinit forms R^3 and its periods from it).
  double maxCube = 0x1p1000;
  int threads = 0;  // threads of the search (0: the machine's cores); the check takes the model's own
};

// The circles of a ring model to place: their counts, charges, masses and start phases (given,
// or by the pattern of model.par.iPhs) about the model's nucleus; their radii are not read.
struct RingRadiiRequest {
  model::RingModel model;
  double margin = 0.01;   // the least net pull qZ - As of every circle; positive
  bool averaged = false;  // weigh the finished radii with the other circles' push averaged over
                          // their relative phase (model/ring_average.hpp), not at the start phases
  double maxCube = 0x1p1000;
  int threads = 0;
};

// The ring model of ringinit's circles that `request` asks for: nC circles of nQ electrons
// about a nucleus of nZ, the units of the bundled default example, the start phases of the
// pattern asked for.
RingRadiiRequest ring_request(const RadiiRequest& request);

// Whether the circles of `m` are ringinit's: every circle of one count of electrons about a
// nucleus of their charge.
bool ringinit_circles(const model::RingModel& m);

struct DesignedCircle {
  double R = 0.0;       // radius in R0, exactly as the radii file gives it back
  double ratio = 0.0;   // R(I) / R(I-1); 0 for circle 1
  double margin = 0.0;  // qZ - As (nZ - As), as the model computes it for these radii
};

struct RadiiDesign {
  std::vector<DesignedCircle> circles;
  std::int32_t widenings = 0;  // gaps widened after the check with every circle present
};

// Why no radii bind, with the nearest request that does.
struct NoRadii {
  enum class Reason {
    charges,    // circle `circle` keeps the margin at no gap: see ownMargin, leastNucleus and,
                // for ringinit's circles, smallestCharges and largestCharges
    circles,    // the gaps of nC circles do not fit in the range of R^3: see largestCircles
    unchecked,  // the check kept finding a circle short of the margin (circle)
  };
  Reason reason = Reason::charges;
  // The most that circle `circle` can keep, however wide its gaps: qZ less the charge of the
  // circles inside it, less A1(J,J) (nQ - A1(J,J) for the outermost of ringinit's circles).
  double ownMargin = 0.0;
  double leastNucleus = 0.0;  // the nucleus charge above which every circle could keep the margin
  std::int32_t smallestCharges = 0, largestCharges = 0;  // 0: no count of charges will do
  std::int32_t largestCircles = 0;                       // the first this many circles fit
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

// The same for the circles of a ring model: 1 .. kMostCircles circles of 1 .. kMostCharges
// charges each, of negative finite charge; a positive finite nucleus charge. Throws
// std::invalid_argument otherwise (ring_radii_refusal says why in words).
RadiiOutcome design_ring_radii(const RingRadiiRequest& request, const ProgressFn& progress = {});

// Why the designer does not take the circles of `m`, in words; empty when it does.
std::string ring_radii_refusal(const model::RingModel& m);

}  // namespace radii
