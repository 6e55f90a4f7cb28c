#pragma once
// The exceptions of the Python module, and the texts they carry: each the text the programs
// print for the same ending, so that a notebook shows what ringinit or ringmodel would.
#include <pybind11/pybind11.h>

#include <functional>
#include <string>

namespace recio {
class Io;
struct RunError;
}  // namespace recio

namespace python {

namespace py = pybind11;

// The exception classes, made once by add_exceptions.
struct Exceptions {
  py::object error, parameter_read, unbound_circle, run_time, refused, snapshot_read, model_warning;
};
const Exceptions& exceptions();
void add_exceptions(py::module_& m);

// Raises `type` with `message` and the attributes given (name, value): throws
// py::error_already_set.
[[noreturn]] void raise(const py::object& type, const std::string& message, const py::dict& attributes = {});

// What `write` puts on the record layer's console, as text with line feeds (the console's
// CR LF line ends as the terminal shows them), without the line end of its last line.
std::string console_text(const std::function<void(recio::Io&)>& write);

// The report of a run-time error as ringinit writes it on standard error, in lines as above.
std::string error_report(const recio::RunError& e);

// Raises RunTimeError with that report, the error's number and letter, and the stage where an
// arithmetic fault was raised (None for the others).
[[noreturn]] void raise_run_time(const recio::RunError& e, const py::object& stage = py::none());

}  // namespace python
