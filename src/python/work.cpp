#include "python/work.hpp"

namespace python {

void run_off_interpreter(const std::function<void()>& work, const std::function<void()>& stop,
                         const std::function<void()>& after_stop) {
  std::exception_ptr failure;
  bool interrupted = false;
  {
    py::gil_scoped_release released;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      done.set_value();
    });
    while (finished.wait_for(std::chrono::milliseconds(40)) == std::future_status::timeout) {
      py::gil_scoped_acquire look;
      if (PyErr_CheckSignals() != 0) {
        interrupted = true;
        stop();
        break;
      }
    }
    finished.wait();
    worker.join();
    if (interrupted) after_stop();
  }
  // The KeyboardInterrupt (or whatever the signal's Python handler raised) is set: it ends the
  // call, whatever the work ended with after it was told to stop.
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace python
