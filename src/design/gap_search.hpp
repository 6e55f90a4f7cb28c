#pragma once
// The search of a design's gaps and start phases, by the cheap estimate alone: for a swing target
// S, the gaps are widened from the tight ones, circle by circle, until the estimated swing
// (forcing.hpp) of every circle over the horizon stays within S and no circle's ceiling falls
// below that of a circle inside it; then the start phases are chosen that keep the largest swing
// smallest, the gaps narrowed again as far as that allows (never below the tight ones), and the
// phases chosen once more. A phase pattern of ringinit (alternate, zero) is taken instead where
// it does as well.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/ring_model.hpp"
#include "model/state.hpp"

namespace design {

// A design as the files give it back: its radii, its start phases, and ringinit's pattern where
// that does as well as the phases chosen.
struct Written {
  std::vector<double> R, phases;
  std::optional<std::int32_t> pattern;
  model::RingModel model;  // with the radii and the start phases (or the pattern)
};

// Hears of every design searched, with the count so far, and answers whether to stop.
using Tell = std::function<bool(std::uint64_t searched)>;

// The designs for the swing targets `targets`, in their order, as the files give them back:
// searched from the tight radii `tight` over `horizon` orbits of circle 1. None when `tell`
// stopped the search.
std::optional<std::vector<Written>> designs_for(const model::RingModel& m, const std::vector<double>& tight,
                                                double horizon, const std::vector<double>& targets, const Tell& tell);

// The model at radii R, its circles starting at `phases` (none: ringinit's pattern of the
// model), balanced on the first charge or averaged over the relative phases; nothing when a
// circle is not bound.
std::optional<model::ModelState> balanced(model::RingModel m, const std::vector<double>& R,
                                          const std::vector<double>* phases, bool averaged);

}  // namespace design
