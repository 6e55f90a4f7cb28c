/*
 * Keeps a single note on standard error by returning to the start of the line and writing over it;
 * width_ carries the length of the last note between calls, and 0 means that none is shown.
 */
#include "ringmodel/terminal_progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace ringmodel {

TerminalProgress::TerminalProgress() : terminal_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}

TerminalProgress::~TerminalProgress() { clear(); }

void TerminalProgress::show(const std::string& note) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || (width_ > 0 && now - last_ < std::chrono::milliseconds(100))) return;
  last_ = now;
  std::string line = "\r" + note;
  // Blanks cover the tail of a longer note: 8 characters after 12 get 4 blanks.
  if (note.size() < width_) line.append(width_ - note.size(), ' ');
  width_ = note.size();
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void TerminalProgress::clear() {
  if (width_ == 0) return;
  std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
  std::fflush(stderr);
  width_ = 0;
}

}  // namespace ringmodel
