/*
 * Creates the module's Python exception classes and raises them with the texts the programs print.
 * add_exceptions has to run while the module is being set up, because it fills the one shared set
 * of classes that exceptions() hands out and that raise_run_time reads. Message texts come from
 * code that writes through the record layer: console_text catches that output in a memory file,
 * and error_report takes the finished report. Both pass through as_lines before they reach raise,
 * which builds the exception object, attaches its attributes and throws it into pybind11.
 */
#include "python/errors.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include "recio/status.hpp"
#include "recio/units.hpp"

namespace python {

namespace {

// Holds empty handles until add_exceptions has filled it.
Exceptions made;

py::object new_exception(py::module_& m, const char* name, const char* doc, const py::object& base) {
  // Python wants a dotted name here and takes the part before the dot as the module: "Error"
  // becomes ringinit.Error.
  const std::string qualified = std::string("ringinit.") + name;
  py::object type =
      py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base.ptr(), nullptr));
  if (!type) throw py::error_already_set();
  m.attr(name) = type;
  return type;
}

// Terminal lines: CR LF as line feeds, no line end after the last line.
std::string as_lines(std::string text) {
  // Line feeds at the front are dropped as well as those at the end: "\r\na\r\nb\r\n" becomes
  // "a\nb". A CR without an LF after it stays in the text.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  while (!out.empty() && out.front() == '\n') out.erase(out.begin());
  return out;
}

}  // namespace

const Exceptions& exceptions() { return made; }

void add_exceptions(py::module_& m) {
  const py::object exception = py::reinterpret_borrow<py::object>(PyExc_Exception);
  // Made first, because the classes made from made.error below need it as their base; a caller's
  // except ringinit.Error then catches those too.
  made.error = new_exception(m, "Error",
                             "A ringinit run that ends without a state, or a snapshot or value the suite refuses.\n\n"
                             "The message is the text the programs print for the same case.",
                             exception);
  made.parameter_read = new_exception(
      m, "ParameterReadError",
      "*01: a record of the parameter file could not be read. `record` is the first such record; the message is\n"
      "ringinit's console line with the values read so far.",
      made.error);
  made.unbound_circle = new_exception(
      m, "UnboundCircleError",
      "*02: a circle is not bound (the push of the other charges outweighs the pull of the nucleus). `circle` is\n"
      "its number from 1, `net_pull` nZ - As, `radius` R(J) in R0; the message is ringinit's console line.",
      made.error);
  made.run_time = new_exception(
      m, "RunTimeError",
      "A run-time error of ringinit: a file, a record or an arithmetic fault. `number` is its number, `letter`\n"
      "F for file and record errors or M for arithmetic faults, `stage` where an arithmetic fault was raised\n"
      "(None for the others); the message is ringinit's report on standard error.",
      made.error);
  made.refused =
      new_exception(m, "RefusedError",
                    "Counts that ringinit refuses before it writes anything; the message is ringinit's.", made.error);
  made.snapshot_read = new_exception(
      m, "SnapshotReadError",
      "A file that is not a readable snapshot; `line` is the line where the reading stopped (0: the file could\n"
      "not be opened), the message ringinspect's.",
      made.error);
  // Derives from UserWarning and not from Error, so Python's warning filters apply to it and
  // except ringinit.Error does not catch it.
  made.model_warning = new_exception(
      m, "ModelWarning", "Something about a model worth a look that does not stop it (ringmodel's warnings).",
      py::reinterpret_borrow<py::object>(PyExc_UserWarning));
}

void raise(const py::object& type, const std::string& message, const py::dict& attributes) {
  // The instance is made here, and not by Python from type and text, so that the attributes are on
  // it before anyone can catch it.
  py::object e = type(message);
  for (const auto item : attributes) py::setattr(e, item.first, item.second);
  PyErr_SetObject(type.ptr(), e.ptr());
  throw py::error_already_set();
}

std::string console_text(const std::function<void(recio::Io&)>& write) {
  const int fd = ::memfd_create("ringinit-console", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot make a memory file for the console text");
  std::string text;
  {
    // The inner scope destroys io before the file is measured, so that whatever end_run or the
    // destructor still writes is counted.
    recio::Io io(recio::IoOptions{-1, fd, -1, {}});
    try {
      write(io);
    } catch (...) {
      io.end_run();
      ::close(fd);
      throw;
    }
    io.end_run();
  }
  // The size comes from the end offset, and pread reads from offset 0 whatever the position is. An
  // empty file, a failed seek or a short read gives an empty text, not a partial one.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    if (::pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) text.clear();
  }
  ::close(fd);
  return as_lines(text);
}

std::string error_report(const recio::RunError& e) { return as_lines(recio::report_text(e)); }

void raise_run_time(const recio::RunError& e, const py::object& stage) {
  raise(exceptions().run_time, error_report(e),
        py::dict(py::arg("number") = e.number, py::arg("letter") = e.statement == recio::Statement::Math ? "M" : "F",
                 py::arg("stage") = stage));
}

}  // namespace python
