// Every charge and particle of the model is numbered by a 32-bit integer, as the snapshot file
// writes it. A model with more charges than such a number can count, or with a negative count
// of circles or charges, is refused before any file is written, rather than run with numbers
// that wrap around or with particles that are not there.
#include "run/counts.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

#include "model/tables.hpp"
#include "run/run.hpp"

namespace run {

namespace {

double memory_bytes() {
  double bytes = std::numeric_limits<double>::infinity();
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page_size > 0) bytes = static_cast<double>(pages) * static_cast<double>(page_size);
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    bytes = std::min(bytes, static_cast<double>(limit.rlim_cur));
  }
  return bytes;
}

}  // namespace

void check_counts(const model::Parameters& par) {
  if (par.nC < 0) {
    throw Refused("nC = " + std::to_string(par.nC) + ": the number of circles cannot be negative");
  }
  if (par.nQ < 0) {
    throw Refused("nQ = " + std::to_string(par.nQ) + ": the number of charges on a circle cannot be negative");
  }
  const std::int64_t charges = static_cast<std::int64_t>(par.nC) * par.nQ;
  if (charges + 1 > std::numeric_limits<std::int32_t>::max()) {
    throw Refused("nC = " + std::to_string(par.nC) + " circles of nQ = " + std::to_string(par.nQ) +
                  " charges give " + std::to_string(charges) +
                  " circle charges, more than a 32-bit particle count can number");
  }
}

model::Evaluation fit_in_memory(const model::Parameters& par, model::Evaluation evaluation, double memory) {
  // Tables larger than the memory are refused before any is made: filling them would only end
  // in the system stopping the run from outside, with no report at all. The working tables of
  // the threads only speed the sums up, so fewer threads are taken before the model is refused.
  const int wanted = model::row_threads(par, evaluation);
  int threads = wanted;
  while (threads > 1 && model::table_bytes(par, threads) > memory) --threads;
  if (model::table_bytes(par, threads) > memory) throw std::bad_alloc();
  if (threads < wanted) evaluation.threads = threads;
  return evaluation;
}

model::Evaluation check_memory(const model::Parameters& par, const model::Evaluation& evaluation) {
  return fit_in_memory(par, evaluation, memory_bytes());
}

}  // namespace run
