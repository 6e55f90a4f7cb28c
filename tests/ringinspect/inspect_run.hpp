#pragma once
// ringinspect run in a test's folder on a command line written as one string of words.
#include <string>

#include "support/program_run.hpp"

namespace inspect_test {

inline test_support::Outcome inspect_in(const test_support::RunFolder& dir, const std::string& args) {
  return dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(args)});
}

}  // namespace inspect_test
