/*
 * Keeps one status line on standard error up to date while work runs: at() can be called from
 * several threads, and a relaxed atomic deadline, in ticks since start_, turns early calls away
 * before the mutex is tried.
 */
#include "inspect/progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace inspect {

namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

}  // namespace

Progress::Progress(std::string what, std::uint64_t total, bool toTerminal)
    : what_(std::move(what)),
      total_(total),
      enabled_(toTerminal),
      start_(Clock::now()),
      nextShow_(std::chrono::duration_cast<Clock::duration>(kQuietFor).count()) {}

Progress::~Progress() {
  if (shown_) {
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(what_.size()) + 40, "");
    std::fflush(stderr);
  }
}

bool Progress::terminal() { return ::isatty(STDERR_FILENO) == 1; }

void Progress::at(std::uint64_t done) {
  if (!enabled_) return;
  std::int64_t now = (Clock::now() - start_).count();
  if (now < nextShow_.load(std::memory_order_relaxed)) return;
  // A thread that finds another one writing drops its update instead of waiting, so the terminal
  // never holds up the work.
  std::unique_lock<std::mutex> lock(writing_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  nextShow_.store(now + std::chrono::duration_cast<Clock::duration>(kRedrawEvery).count(),
                  std::memory_order_relaxed);
  // A total of 0 shows 0 % instead of dividing by zero.
  double share = total_ > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total_) : 0.0;
  std::fprintf(stderr, "\rringinspect: %s %3.0f %%", what_.c_str(), share > 100.0 ? 100.0 : share);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace inspect
