/*
 * Keeps one line on the terminal up to date while threads report their work. at() and note() ask
 * due(), which checks the time in next_ and hands back the drawing_ lock, and then call draw()
 * while holding it. clear(), also run by the destructor, takes the same lock, which guards width_.
 */
#include "cli/progress.hpp"

#include <unistd.h>

#include <cstdio>

#include "cli/program.hpp"

namespace cli {

namespace {

constexpr auto kQuietFor = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

template <typename Duration>
std::int64_t ticks(Duration d) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(d).count();
}

}  // namespace

Progress::Progress(std::string what, std::uint64_t total, bool shown)
    : what_(std::move(what)), total_(total), shown_(shown), start_(Clock::now()), next_(ticks(kQuietFor)) {}

Progress::~Progress() { clear(); }

bool Progress::terminal() { return ::isatty(STDERR_FILENO) == 1; }

bool Progress::due(std::unique_lock<std::mutex>& lock) {
  if (!shown_) return false;
  const std::int64_t now = (Clock::now() - start_).count();
  if (now < next_.load(std::memory_order_relaxed)) return false;
  // A thread that finds another one drawing skips its turn instead of waiting, so reporting does
  // not hold up the work.
  lock = std::unique_lock<std::mutex>(drawing_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  next_.store(now + ticks(kRedrawEvery), std::memory_order_relaxed);
  return true;
}

void Progress::draw(const std::string& line) {
  std::string out = "\r" + line;
  // Blanks cover what is left of a longer line: after 40 characters, a line of 35 gets 5.
  if (line.size() < width_) out.append(width_ - line.size(), ' ');
  width_ = line.size();
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

void Progress::at(std::uint64_t done) {
  std::unique_lock<std::mutex> lock;
  if (!due(lock)) return;
  const double share = total_ > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total_) : 0.0;
  char percent[16];
  std::snprintf(percent, sizeof percent, " %3.0f %%", share > 100.0 ? 100.0 : share);
  draw(program_name() + ": " + what_ + percent);
}

void Progress::note(std::string_view text) {
  std::unique_lock<std::mutex> lock;
  if (due(lock)) draw(std::string(text));
}

void Progress::clear() {
  const std::lock_guard<std::mutex> lock(drawing_);
  // A width of 0 means no line is showing, so clearing twice writes nothing the second time.
  if (width_ == 0) return;
  std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
  std::fflush(stderr);
  width_ = 0;
}

}  // namespace cli
