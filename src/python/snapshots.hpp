#pragma once
// The snapshot as the Python module holds it: the inspector's record of what a snapshot file
// holds (header, particles, trailer), which ringinit's state converts to without loss: a state
// made in memory keeps every bit of ringinit's doubles, where its file gives them to 16
// significant digits. Its arrays are views into the particle records.
#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "model/state.hpp"
#include "snapshot/snapshot.hpp"

namespace python {

namespace py = pybind11;

struct Snapshot {
  snapshot::Snapshot snap;
};

// The snapshot ringinit writes of this state, `name` its file name for messages.
Snapshot snapshot_of_state(const model::ModelState& s, const std::string& name);

using SnapshotClass = py::class_<Snapshot, std::shared_ptr<Snapshot>>;

SnapshotClass add_snapshot(py::module_& m);

// check(), forecast(), ring_modes() and what ASE needs of a snapshot.
void add_inspection(py::module_& m, SnapshotClass& cls);

}  // namespace python
