// The compiled part of the Python package ringinit: models, their states, snapshots and the
// designers, over the suite's own libraries. The package's __init__.py adds ASE.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/errors.hpp"
#include "python/snapshots.hpp"

namespace python {

void add_model(py::module_& m);
void add_designers(py::module_& m);

}  // namespace python

PYBIND11_MODULE(_ringinit, m) {
  namespace py = pybind11;
  m.doc() = "The compiled part of the package ringinit; see help(ringinit).";
  m.attr("__version__") = RINGINIT_VERSION;
  python::add_exceptions(m);
  python::SnapshotClass snapshot = python::add_snapshot(m);
  python::add_inspection(m, snapshot);
  python::add_model(m);
  python::add_designers(m);
}
