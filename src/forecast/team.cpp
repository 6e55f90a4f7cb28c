#include "forecast/team.hpp"

#include <system_error>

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

Team::Team(unsigned threads) {
  unsigned wanted = threads != 0 ? threads : std::thread::hardware_concurrency();
  for (unsigned member = 1; member < wanted; ++member) {
    try {
      helpers_.emplace_back([this, member] { serve(member); });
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

void Team::serve(unsigned member) {
  std::uint32_t seen = 0;
  for (;;) {
    seen = wait_for_change(round_, seen);
    if (stop_.load(std::memory_order_acquire)) return;
    (*job_)(member);
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) busy_.notify_one();
  }
}

void Team::run(const std::function<void(unsigned)>& job) {
  if (helpers_.empty()) {
    job(0);
    return;
  }
  job_ = &job;
  busy_.store(static_cast<std::uint32_t>(helpers_.size()), std::memory_order_relaxed);
  round_.fetch_add(1, std::memory_order_acq_rel);
  round_.notify_all();
  job(0);
  for (std::uint32_t left = busy_.load(std::memory_order_acquire); left != 0;) {
    left = wait_for_change(busy_, left);
  }
}

}  // namespace forecast
