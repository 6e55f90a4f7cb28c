#pragma once
// A one-line progress note on standard error, for work that takes more than a second: shown
// only when standard error is a terminal, rewritten in place at most ten times a second and
// wiped when the work is done, so that logs and pipes never see it.
#include <chrono>
#include <string>

namespace ringmodel {

class TerminalProgress {
 public:
  TerminalProgress();
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // The note now; it appears once the work has run for a second.
  void show(const std::string& note);
  // Wipes the note, if one is shown.
  void clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool terminal_ = false;
  Clock::time_point start_, last_;
  std::size_t width_ = 0;  // characters of the note on the screen
};

}  // namespace ringmodel
