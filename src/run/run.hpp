#pragma once
// The run sequence: the stages of one run, in order, over one model-state record.
#include <stdexcept>
#include <string>

#include "model/coefficients.hpp"

namespace recio {
class Io;
}

namespace run {

// How a run that did not fail came to its end; all three end with exit status 0.
enum class Ending { Normal, ParameterReadFailed, UnboundCircle };

// Counts the program refuses before it writes anything: negative ones, and those whose tables
// could not be indexed.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs every stage from the parameter file to the snapshot. Throws recio::RunError for a
// run-time error, run::Refused for counts it will not take on, std::bad_alloc when the
// tables do not fit in memory. `evaluation` chooses how the coefficient sums are formed (the
// program always takes the fast way; the reference loop is there for the tests and benchmarks).
Ending run(recio::Io& io, const model::Evaluation& evaluation = {});

}  // namespace run
