#pragma once
// The rows of the coefficient matrix handed out over threads. Rows go out one at a time in
// increasing order, each to one thread, and the calling thread takes its share. Once a row is
// known to be the last one needed, the rows after it are no longer handed out; every row before
// it has been handed out by then. A failure on any thread (an exception, such as memory running
// out) stops the handing out and is thrown again on the calling thread once every thread has
// stopped, so that it ends the run like a failure of the calling thread itself.
//
// The rows are any numbered pieces of work: the rows of the coefficient matrix, or blocks of the
// circles of one row.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace model {

class RowScheduler {
 public:
  // The stack of each thread besides the calling one, with room to spare for the arithmetic of
  // the rows and for a failure thrown there. A fixed size, so that the memory of a run can be
  // counted before it starts: threads started with the system's default would each take what
  // the stack limit of the shell says (often 8 MB, or far more).
  static constexpr std::size_t kStackBytes = std::size_t{1} << 20;

  // What a thread does with row J. `worker` numbers the threads from 0, the calling thread, so
  // that each can keep working storage of its own. Returns false when no row after J is needed.
  using RowTask = std::function<bool(int worker, std::int64_t J)>;

  // Rows 1 .. rows over at most `threads` threads (at least the calling one).
  RowScheduler(std::int64_t rows, int threads) : rows_(rows), threads_(threads < 1 ? 1 : threads) {}

  // Runs the task on every row that is needed; returns when every thread has stopped. Threads
  // that the system cannot start leave their rows to the others. The threads allocate nothing
  // on their own: their stacks are all they take.
  void run(const RowTask& task);

 private:
  struct Helper {
    RowScheduler* scheduler;
    const RowTask* task;
    int worker;
  };
  static void* start(void* helper) noexcept;
  void work(int worker, const RowTask& task) noexcept;
  std::int64_t take_row() noexcept;  // the next row, or 0 when none is left to hand out
  void last_needed(std::int64_t J) noexcept;
  void fail(std::exception_ptr failure) noexcept;

  const std::int64_t rows_;
  const int threads_;
  std::atomic<std::int64_t> next_{1};
  std::atomic<std::int64_t> last_{0};
  std::mutex failure_mutex_;
  std::exception_ptr failure_;
};

}  // namespace model
