#include "forecast/team.hpp"

#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace forecast {

namespace {

// How often a thread looks again before it goes to sleep: some tens of microseconds, about the
// gap between two force evaluations of a small snapshot.
constexpr int kSpins = 4000;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits until `value` differs from `from`; returns the new value.
template <typename T>
T wait_for_change(const std::atomic<T>& value, T from) {
  for (int i = 0; i < kSpins; ++i) {
    T now = value.load(std::memory_order_acquire);
    if (now != from) return now;
    pause();
  }
  for (;;) {
    value.wait(from, std::memory_order_acquire);
    T now = value.load(std::memory_order_acquire);
    if (now != from) return now;
  }
}

}  // namespace

unsigned usable_cores() {
#if defined(__linux__)
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

Team::Team(unsigned threads) {
  unsigned wanted = threads != 0 ? threads : usable_cores();
  for (unsigned member = 1; member < wanted; ++member) {
    try {
      helpers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

Team::~Team() {
  stop_.store(true, std::memory_order_release);
  round_.fetch_add(1, std::memory_order_acq_rel);
  round_.notify_all();
  for (std::thread& h : helpers_) h.join();
}

void Team::work() {
  std::uint64_t at = next_.load(std::memory_order_acquire);
  for (;;) {
    const std::uint32_t task = static_cast<std::uint32_t>(at);
    // The count may be the next job's when `at` is stale: then the exchange below fails.
    const std::uint32_t tasks = tasks_.load(std::memory_order_relaxed);
    if (task >= tasks) return;
    if (!next_.compare_exchange_weak(at, at + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    (*task_)(task);
    if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) finished_.notify_one();
    at = next_.load(std::memory_order_acquire);
  }
}

void Team::serve() {
  std::uint32_t seen = 0;
  for (;;) {
    seen = wait_for_change(round_, seen);
    if (stop_.load(std::memory_order_acquire)) return;
    work();
  }
}

void Team::run(std::size_t tasks, const std::function<void(std::size_t)>& task) {
  if (helpers_.empty() || tasks <= 1) {
    for (std::size_t t = 0; t < tasks; ++t) task(t);
    return;
  }
  // The job is set up before its number is published; a helper still in the last job finds
  // the number changed and takes nothing of this one but what it reads from next_.
  task_ = &task;
  tasks_.store(static_cast<std::uint32_t>(tasks), std::memory_order_relaxed);
  finished_.store(0, std::memory_order_relaxed);
  const std::uint32_t round = round_.load(std::memory_order_relaxed) + 1;
  next_.store(static_cast<std::uint64_t>(round) << 32, std::memory_order_release);
  round_.store(round, std::memory_order_release);
  round_.notify_all();
  work();
  for (std::uint32_t done = finished_.load(std::memory_order_acquire); done != tasks;) {
    done = wait_for_change(finished_, done);
  }
}

}  // namespace forecast
