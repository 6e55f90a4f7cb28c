// The program with the circles of every coefficient row taken in the lanes that the first
// argument names: single (one at a time), portable (four at a time in plain arithmetic), vector
// (four at a time in AVX2 registers, where the processor has them), wide (eight at a time in
// AVX-512 registers, where it has them) or auto (as the program itself). The benchmark's measure
// of each way; not installed.
#include <cstdio>
#include <cstring>

#include "model/coefficient_lanes.hpp"
#include "run/program.hpp"

int main(int argc, char** argv) {
  const struct {
    const char* name;
    model::Lanes lanes;
  } ways[] = {{"single", model::Lanes::Single},
              {"portable", model::Lanes::Portable},
              {"vector", model::Lanes::Vector},
              {"wide", model::Lanes::Wide},
              {"auto", model::Lanes::Auto}};
  for (const auto& way : ways) {
    if (argc >= 2 && std::strcmp(argv[1], way.name) == 0) {
      model::Evaluation evaluation;
      evaluation.lanes = way.lanes;
      argv[1] = argv[0];
      return run::program(argc - 1, argv + 1, evaluation);
    }
  }
  std::fprintf(stderr, "usage: ringinit_lanes single|portable|vector|wide|auto [file names]\n");
  return 2;
}
