#pragma once
// A team of threads that stay for the whole forecast and take up one job after another: a force
// evaluation is a job of well under a millisecond for small snapshots, too short to start
// threads for, and a forecast runs tens of thousands of them. Between jobs the helpers spin for
// a moment, then sleep until the next one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace forecast {

class Team {
 public:
  // `threads` members, the caller of run() among them (0: one per core). When the system cannot
  // start as many threads, the team is smaller: the work gets done all the same.
  explicit Team(unsigned threads);
  ~Team();
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Runs job(member) on every member at once, member 0 on the calling thread, and returns when
  // all have finished. The job must not throw.
  void run(const std::function<void(unsigned)>& job);

 private:
  void serve(unsigned member);

  std::vector<std::thread> helpers_;
  const std::function<void(unsigned)>* job_ = nullptr;
  std::atomic<std::uint32_t> round_{0};  // counts the jobs handed out
  std::atomic<std::uint32_t> busy_{0};   // helpers still at the current job
  std::atomic<bool> stop_{false};
};

}  // namespace forecast
