#include "model/row_scheduler.hpp"

#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "recio/interruption.hpp"

namespace model {

void RowScheduler::run(const RowTask& task) {
  next_ = 1;
  last_ = rows_;
  failure_ = nullptr;
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(static_cast<std::size_t>(threads_ - 1));
      for (int worker = 1; worker < threads_; ++worker) {
        helpers.emplace_back([this, &task, worker] { work(worker, task); });
      }
    } catch (const std::system_error&) {
      // No more threads to be had: the rows are shared among those that started.
    } catch (const std::bad_alloc&) {
    }
    work(0, task);
  }  // every helper has stopped here
  if (failure_) std::rethrow_exception(failure_);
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
