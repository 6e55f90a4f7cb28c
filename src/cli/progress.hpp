#pragma once
// A progress line on standard error for work that takes a while: shown only when it is a
// terminal and the work has gone on for more than a second, rewritten in place a few times a
// second and wiped when the work is done, so that logs and pipes never see it. Safe to tell
// from several threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace cli {

class Progress {
 public:
  // `what` names the work ("reading", "summing forces"); `total` is the count at which it is
  // done, in whatever the caller counts (bytes, charges). `shown`: whether the line may appear.
  Progress(std::string what, std::uint64_t total, bool shown = terminal());
  // For work told by notes rather than by a count.
  explicit Progress(bool shown = terminal()) : Progress("", 0, shown) {}
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The work has come this far (a count, not a step): "<program>: <what>  42 %".
  void at(std::uint64_t done);
  // The line says `text` as it stands ("ringmodel radii: placed 40 of 100 circles").
  void note(std::string_view text);
  // Wipes the line, if one is shown.
  void clear();

  // True when standard error is a terminal, the only place a progress line belongs.
  static bool terminal();

 private:
  using Clock = std::chrono::steady_clock;
  // Whether the line is due to be drawn again; takes the turn when it is.
  bool due(std::unique_lock<std::mutex>& lock);
  void draw(const std::string& line);

  std::string what_;
  std::uint64_t total_;
  bool shown_;
  Clock::time_point start_;
  std::atomic<std::int64_t> next_;  // clock ticks since start_ before which nothing is drawn
  std::mutex drawing_;
  std::size_t width_ = 0;  // characters of the line on the screen
};

}  // namespace cli
