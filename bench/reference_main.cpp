// The program with the coefficient sums formed by the reference loop, one term after the other
// on one thread: the benchmark's measure of what the fast evaluation saves. Not installed.
#include "run/program.hpp"

int main(int argc, char** argv) {
  model::Evaluation reference;
  reference.reference = true;
  return run::program(argc, argv, reference);
}
