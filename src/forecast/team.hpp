#pragma once
// A team of threads that stay for the whole forecast and take up one job after another: a force
// evaluation is a job of well under a millisecond for small snapshots, too short to start
// threads for, and a forecast runs tens of thousands of them.
//
// A job is a number of tasks, taken one at a time by whichever member is free, the caller
// among them; the caller returns when every task is done. A member that is slow to wake (on a
// busy machine) finds the tasks taken and is not waited for. Between jobs the helpers spin for
// a moment, then sleep until the next one.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace forecast {

// The cores this process may run on: those of its affinity mask where the system keeps one (so
// that `taskset -c 0` or a batch system's allotment holds the work to its cores), else every
// core of the machine.
unsigned usable_cores();

class Team {
 public:
  // `threads` members, the caller of run() among them (0: one per core this process may run on,
  // as its affinity mask allows). When the system cannot start as many threads, the team is
  // smaller: the work gets done all the same.
  explicit Team(unsigned threads);
  ~Team();
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Runs task(0) .. task(tasks - 1), each once, on the members, and returns when all are done.
  // A task must not throw.
  void run(std::size_t tasks, const std::function<void(std::size_t)>& task);

 private:
  void serve();
  // Takes and runs the tasks of the job now open, as long as there are any.
  void work();

  std::vector<std::thread> helpers_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::atomic<std::uint32_t> tasks_{0};
  // The job's number in the high half, the next task to take in the low half: a member takes a
  // task only of the job it read the task from.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint32_t> finished_{0};  // tasks of the job done
  std::atomic<std::uint32_t> round_{0};     // the job's number, for the helpers to wait on
  std::atomic<bool> stop_{false};
};

}  // namespace forecast
