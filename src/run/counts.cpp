// Every charge and particle of the model is numbered by a 32-bit integer, as the snapshot file
// writes it. A model with more charges than such a number can count, or with a negative count
// of circles or charges, is refused before any file is written, rather than run with numbers
// that wrap around or with particles that are not there.
#include "run/counts.hpp"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

#include "model/row_scheduler.hpp"
#include "model/tables.hpp"

namespace run {

namespace {

// The program itself before it makes its tables: its code and data, its stack and its heap.
// Over twice what ringinit takes (about 1.6 MB).
constexpr double kProgramBytes = 4.0 * 1024 * 1024;
// What the run allocates after its tables, beside the threads' stacks: the buffers of the units
// and of the records (a long coefficient row is written 20 coefficients to a record), the
// handing out of the rows; a few hundred kilobytes in all. And per circle, the marks of the rows
// that met a fault and the grouping of the circles by start phase, beyond the plan counted with
// the tables; some 60 bytes a circle in all.
constexpr double kBufferBytes = 512.0 * 1024;
constexpr double kBytesPerCircle = 64.0;
// A thread's stack and what the system adds to it: a guard page, the thread's own record.
constexpr double kThreadBytes = static_cast<double>(model::RowScheduler::kStackBytes) + 64.0 * 1024;

// The part of run_bytes that the run takes after its tables.
double later_bytes(const model::Parameters& par, int rowThreads) {
  const double helpers = std::max(rowThreads - 1, 0);
  return kBufferBytes + kBytesPerCircle * std::max<double>(par.nC, 0.0) + helpers * kThreadBytes;
}

double memory_bytes() {
  double bytes = std::numeric_limits<double>::infinity();
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page_size > 0) bytes = static_cast<double>(pages) * static_cast<double>(page_size);
  // The tables are private memory of the process: both the address space and the data segment
  // count them.
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      bytes = std::min(bytes, static_cast<double>(limit.rlim_cur));
    }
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

double run_bytes(const model::Parameters& par, int rowThreads) {
  return kProgramBytes + model::table_bytes(par, rowThreads) + later_bytes(par, rowThreads);
}

model::Evaluation fit_in_memory(const model::Parameters& par, model::Evaluation evaluation, double memory) {
  // Tables larger than the memory are refused before any is made: filling them would only end
  // in the system stopping the run from outside, with no report at all. The working tables and
  // stacks of the threads only speed the sums up, so fewer threads are taken before the model
  // is refused.
  const int wanted = model::row_threads(par, evaluation);
  int threads = wanted;
  while (threads > 1 && run_bytes(par, threads) > memory) --threads;
  if (run_bytes(par, threads) > memory) throw std::bad_alloc();
  if (threads < wanted) evaluation.threads = threads;
  return evaluation;
}

model::Evaluation check_memory(const model::Parameters& par, const model::Evaluation& evaluation) {
  return fit_in_memory(par, evaluation, memory_bytes());
}

void make_run_memory(model::ModelState& s, int rowThreads) {
  model::size_tables(s, rowThreads);
  // What comes later is taken bit by bit as the stages need it, the files open by then. Its
  // room is made here once, in one piece, and given back: the process then has at least that
  // much left under its limits, and nothing but the run itself takes from it.
  const auto later = static_cast<std::size_t>(later_bytes(s.par, rowThreads));
  void* room = ::mmap(nullptr, later, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) throw std::bad_alloc();
  ::munmap(room, later);
}

}  // namespace run
