#pragma once
// Long work off the interpreter: it runs on a thread of its own without the GIL, every core
// free to it, while the calling thread looks for Ctrl-C every few hundredths of a second (the
// interpreter's own signal handler notes it; PyErr_CheckSignals, with the GIL taken back for the
// look, raises KeyboardInterrupt). An interruption is passed on to the work through `stop`, which
// makes the library end the work at its next look; the work's own exceptions are thrown again
// on the calling thread, and an interrupted work ends with the KeyboardInterrupt.
#include <pybind11/pybind11.h>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <thread>

namespace python {

namespace py = pybind11;

void run_off_interpreter(const std::function<void()>& work, const std::function<void()>& stop,
                         const std::function<void()>& after_stop);

}  // namespace python
