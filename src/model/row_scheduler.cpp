/*
 * Shares numbered rows between the calling thread and helper pthreads through two atomics: next_
 * gives out each number once, and last_ is the bound it is checked against. run resets both, works
 * as worker 0 itself and joins every helper before rethrowing the first stored exception. Lowering
 * last_ is how one thread stops the others; rows already taken are not recalled.
 */
#include "model/row_scheduler.hpp"

#include <pthread.h>

#include <new>
#include <vector>

#include "recio/interruption.hpp"

namespace model {

void RowScheduler::run(const RowTask& task) {
  next_ = 1;
  last_ = rows_;
  failure_ = nullptr;
  std::vector<Helper> helpers;
  std::vector<pthread_t> started;
  pthread_attr_t attributes;
  const bool threaded = threads_ > 1 && pthread_attr_init(&attributes) == 0;
  if (threaded) {
    try {
      // Each thread keeps a pointer into helpers, so the vector must not reallocate; with started
      // reserved too, recording a running thread cannot throw and leave it unjoined.
      helpers.reserve(static_cast<std::size_t>(threads_ - 1));
      started.reserve(helpers.capacity());
      if (pthread_attr_setstacksize(&attributes, kStackBytes) == 0) {
        for (int worker = 1; worker < threads_; ++worker) {
          helpers.push_back({this, &task, worker});
          pthread_t thread;
          // No more threads to be had: the rows are shared among those that started.
          if (pthread_create(&thread, &attributes, &RowScheduler::start, &helpers.back()) != 0) break;
          started.push_back(thread);
        }
      }
    } catch (const std::bad_alloc&) {
    }
    pthread_attr_destroy(&attributes);
  }
  work(0, task);
  for (const pthread_t thread : started) pthread_join(thread, nullptr);
  if (failure_) std::rethrow_exception(failure_);
}

void* RowScheduler::start(void* helper) noexcept {
  const Helper& h = *static_cast<const Helper*>(helper);
  h.scheduler->work(h.worker, *h.task);
  return nullptr;
}

void RowScheduler::work(int worker, const RowTask& task) noexcept {
  try {
    for (std::int64_t J = take_row(); J != 0; J = take_row()) {
      // An interrupted run stops between rows; the caller ends it once every thread is back.
      recio::end_if_interrupted();
      if (!task(worker, J)) last_needed(J);
    }
  } catch (...) {
    fail(std::current_exception());
  }
}

std::int64_t RowScheduler::take_row() noexcept {
  const std::int64_t J = next_.fetch_add(1);
  return J <= last_.load() ? J : 0;
}

void RowScheduler::last_needed(std::int64_t J) noexcept {
  std::int64_t last = last_.load();
  // A failed exchange reloads last, so the bound only falls here: at 5, a late call with 8 changes
  // nothing, and the 0 set by fail stays.
  while (J < last && !last_.compare_exchange_weak(last, J)) {
  }
}

void RowScheduler::fail(std::exception_ptr failure) noexcept {
  {
    const std::lock_guard<std::mutex> hold(failure_mutex_);
    if (!failure_) failure_ = failure;
  }
  last_ = 0;
}

}  // namespace model
