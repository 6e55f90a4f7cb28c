// ringinit with its coefficient sums formed by the reference loop, one term after the other on
// one thread: for tests that compare the fast evaluation's runs with it, or need a run whose
// sums take long.
#include "run/program.hpp"

int main(int argc, char** argv) {
  model::Evaluation reference;
  reference.reference = true;
  return run::program(argc, argv, reference);
}
