#pragma once
// `ringmodel design` at work, in the designer program (design/main.cpp): the design of a model
// that lasts (persistence_design.hpp), its files written together, its report in text or JSON.
#include <string>
#include <vector>

#include "design/persistence_design.hpp"
#include "ringmodel/design_options.hpp"

namespace ringmodel {

// The command's work on its options; its exit status. Throws cli::Error.
int run_design(DesignOptions& o);

// The design and the files written: per circle its radius, start phase, margin, estimated
// swing, the charge inside it, its ceiling, its kind of motion and departures in the forecast;
// the limiting circle and what would lift it; the design kept and the tight one as the forecast
// found them, with the forecast's verdicts.
std::string design_json(const design::PersistenceRequest& request, const design::PersistenceDesign& design,
                        const std::vector<std::string>& files);

}  // namespace ringmodel
