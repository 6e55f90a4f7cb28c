#pragma once
// The whole program around the run: the console and files, the arithmetic traps, and the one
// place where a run that cannot go on is reported and ended.
#include "model/coefficients.hpp"

namespace run {

// Runs every stage with the command line's arguments as names for blank file names; returns
// the exit status (0 for every ending of the program's own, 1 after a run-time error or a
// refused model).
int program(int argc, char** argv, const model::Evaluation& evaluation = {});

}  // namespace run
