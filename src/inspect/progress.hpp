#pragma once
// A progress line on standard error for work that takes a while: shown only when standard
// error is a terminal and the work has gone on for more than a second, rewritten in place a
// few times a second and wiped when the work is done. Safe to tell from several threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace inspect {

class Progress {
 public:
  // `what` names the work ("reading", "summing forces"); `total` is the count at which it is
  // done, in whatever the caller counts (bytes, charges).
  Progress(std::string what, std::uint64_t total, bool toTerminal);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The work has come this far (a count, not a step).
  void at(std::uint64_t done);

  // True when standard error is a terminal, the only place a progress line belongs.
  static bool terminal();

 private:
  using Clock = std::chrono::steady_clock;
  std::string what_;
  std::uint64_t total_;
  bool enabled_;
  Clock::time_point start_;
  std::atomic<std::int64_t> nextShow_;  // clock ticks since start_ before which nothing is shown
  std::mutex writing_;
  bool shown_ = false;
};

}  // namespace inspect
