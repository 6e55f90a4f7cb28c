// Snapshots: read by the inspector's reader, written by ringinit's own snapshot writer on the
// record layer, so that a state written here is byte for byte the file ringinit writes.
#include "python/snapshots.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <variant>

#include "formats/snapshot.hpp"
#include "particles/particles.hpp"
#include "python/errors.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "snapshot/snapshot_reader.hpp"

namespace python {

namespace {

// The distance in bytes from an item of one particle to the same item of the next, which lets
// numpy step over the rest of the record.
constexpr std::size_t kStride = sizeof(snapshot::Particle);
// The views and the property setters below reach x, y and z as three consecutive doubles, so
// padding inside the vector would break both.
static_assert(sizeof(snapshot::Vec3) == 3 * sizeof(double), "a vector is three doubles side by side");

// The state's tables are indexed from 1: particle k of the snapshot is entry k + 1.
model::ModelState state_of_snapshot(const snapshot::Snapshot& snap) {
  // Copies the particles and the header's and trailer's values into the form that the snapshot
  // writer and header_totals take. The count comes from the particle vector, not from the header's
  // nP. The totals mMax, P and L are carried over as they stand, not summed again.
  model::ModelState s;
  const auto n = static_cast<std::int64_t>(snap.particles.size());
  s.nP = static_cast<std::int32_t>(n);
  s.mass.resize(n);
  s.chg.resize(n);
  s.rad.resize(n);
  s.xc.resize(n);
  s.vc.resize(n);
  for (std::int64_t k = 1; k <= n; ++k) {
    const snapshot::Particle& p = snap.particles[static_cast<std::size_t>(k - 1)];
    s.mass(k) = p.mass;
    s.chg(k) = p.charge;
    s.rad(k) = p.radius;
    s.xc(k) = {p.pos.x, p.pos.y, p.pos.z};
    s.vc(k) = {p.vel.x, p.vel.y, p.vel.z};
  }
  const snapshot::Header& h = snap.header;
  s.mMax = h.mMax;
  s.P = {h.P.x, h.P.y, h.P.z};
  s.L = {h.L.x, h.L.y, h.L.z};
  s.par.hdrValue = h.hdrValue;
  s.par.kD = h.kD;
  const snapshot::Trailer& t = snap.trailer;
  s.par.trlValue = t.trlValue;
  s.mTot = t.mTot;
  s.lU = t.lU;
  s.vInv = t.vInv;
  return s;
}

snapshot::Vec3 vec(const model::Vec3& v) { return {v[0], v[1], v[2]}; }

// A view of one item of every particle record, `columns` doubles from `offset` of each: no copy.
py::array view(const py::object& owner, std::size_t offset, std::size_t columns) {
  // The reference points into the Python object itself, so the array addresses the very particles
  // that the snapshot holds. Code that resized that vector later would leave arrays already handed
  // out pointing at freed memory; the property setters write in place and keep them valid.
  Snapshot& s = owner.cast<Snapshot&>();
  const auto n = static_cast<py::ssize_t>(s.snap.particles.size());
  // An empty vector may have a null data pointer, so an array of no particles is given the address
  // of this double, which is not read.
  static double none = 0.0;
  double* data = n > 0 ? reinterpret_cast<double*>(reinterpret_cast<char*>(s.snap.particles.data()) + offset) : &none;
  // Passing the owner does two things: pybind11 then wraps the memory instead of copying it, and
  // the array keeps the snapshot alive after the caller has dropped it. For five particles the
  // positions get the shape (5, 3), with kStride bytes between rows and one double between
  // columns.
  if (columns == 1) return py::array_t<double>({n}, {static_cast<py::ssize_t>(kStride)}, data, owner);
  return py::array_t<double>({n, static_cast<py::ssize_t>(columns)},
                             {static_cast<py::ssize_t>(kStride), static_cast<py::ssize_t>(sizeof(double))}, data,
                             owner);
}

// An array given for an item of every particle: float64, n values (or n rows of 3), each a
// finite number. Refused with TypeError for another type, ValueError for another shape or a
// value that is not finite.
py::array_t<double> checked_array(const char* what, const py::handle& given, std::size_t n, std::size_t columns) {
  if (!py::isinstance<py::array>(given)) {
    throw py::type_error(std::string(what) + ": a numpy array of float64 is needed, not " +
                         std::string(py::str(py::type::of(given).attr("__name__"))));
  }
  const py::array a = py::reinterpret_borrow<py::array>(given);
  // An identity test against numpy's own float64 type, so float32 and integer arrays are refused
  // rather than converted without notice.
  if (!a.dtype().is(py::dtype::of<double>())) {
    throw py::type_error(std::string(what) + ": a numpy array of float64 is needed, not " +
                         std::string(py::str(a.dtype())));
  }
  const bool rows = columns > 1;
  // One column means a flat array: for an item such as the masses the shape (n, 1) is refused just
  // as (n, 3) is. The number of dimensions is tested before shape(0) is read, because an array
  // without dimensions has no such entry.
  const bool shaped = rows ? a.ndim() == 2 && a.shape(1) == static_cast<py::ssize_t>(columns) : a.ndim() == 1;
  if (!shaped || static_cast<std::size_t>(a.shape(0)) != n) {
    std::string shape = "(";
    // Spells the shape as Python does, with the trailing comma for one dimension: (4,) or (5, 2).
    for (py::ssize_t d = 0; d < a.ndim(); ++d) shape += (d ? ", " : "") + std::to_string(a.shape(d));
    shape += a.ndim() == 1 ? ",)" : ")";
    throw py::value_error(std::string(what) + ": the shape must be (" + std::to_string(n) +
                          (rows ? ", " + std::to_string(columns) + ")" : ",)") + ", not " + shape);
  }
  // A slice with steps or an array in column order is copied into row order here, so that value c
  // of particle k lies at k * columns + c. An array already laid out so is used without a copy.
  py::array_t<double> values = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
  const double* v = values.data();
  for (std::size_t i = 0; i < n * columns; ++i) {
    if (!std::isfinite(v[i])) {
      // Positions count from 0, as numpy indexes them: with three columns, i = 7 is reported as
      // "value 2, 1", row 2 and column 1.
      throw py::value_error(std::string(what) + ": value " + std::to_string(i / columns) +
                            (rows ? ", " + std::to_string(i % columns) : "") + " is not a finite number");
    }
  }
  return values;
}

// The whole array is checked before the first particle is touched, so a refused array leaves the
// snapshot as it was. `set` gets one particle and a pointer to its first value; with three
// columns, particle 2 starts at v + 6.
template <typename Set>
void set_items(Snapshot& s, const char* what, const py::handle& given, std::size_t columns, Set set) {
  const py::array_t<double> values = checked_array(what, given, s.snap.particles.size(), columns);
  const double* v = values.data();
  for (std::size_t k = 0; k < s.snap.particles.size(); ++k) set(s.snap.particles[k], v + k * columns);
}

void write_file(const Snapshot& s, const std::string& path) {
  if (path.find_first_not_of(' ') == std::string::npos) throw py::value_error("write: the file name is blank");
  // The writer works from a state, so the snapshot is turned back into one. This is a copy, and
  // writing does not change the snapshot.
  const model::ModelState state = state_of_snapshot(s.snap);
  recio::Io io(recio::IoOptions{-1, -1, -1, {}});
  try {
    formats::write_snapshot(io, state, path);
  } catch (const recio::RunError& e) {
    // The run is ended before the error is raised, since raise_run_time leaves by an exception.
    io.end_run();
    raise_run_time(e);
  }
  // Ending the run can fail even when write_snapshot has returned normally, so its result is
  // tested too; otherwise an incomplete file would pass for a written one.
  if (io.end_run() != 0) raise(exceptions().run_time, "write: " + path + " could not be completed");
}

Snapshot read_file(const std::string& path) {
  snapshot::SnapshotOrError read;
  {
    // Other Python threads may run while the file is read. The reader works on C++ values alone,
    // and the block closes before the code below builds Python objects for an error, which needs
    // the lock again.
    py::gil_scoped_release released;
    read = snapshot::read_snapshot_file(path);
  }
  if (const auto* error = std::get_if<snapshot::ReadError>(&read)) {
    std::string message = path;
    // The message names a line only when the error has one above 0, but the exception gets its
    // `line` attribute in either case.
    if (error->line > 0) message += " line " + std::to_string(error->line);
    message += ": " + error->what;
    raise(exceptions().snapshot_read, message, py::dict(py::arg("line") = error->line));
  }
  // Moved out of the variant, so the particle records are not copied.
  return Snapshot{std::move(std::get<snapshot::Snapshot>(read))};
}

py::tuple triple(const snapshot::Vec3& v) { return py::make_tuple(v.x, v.y, v.z); }

}  // namespace

// The reverse of state_of_snapshot: entry k of the state's tables becomes particle k - 1. The
// values are copied, so a change made through the snapshot's arrays does not reach the state.
Snapshot snapshot_of_state(const model::ModelState& s, const std::string& name) {
  Snapshot out;
  snapshot::Snapshot& snap = out.snap;
  snap.name = name;
  snap.header.mMax = s.mMax;
  snap.header.P = vec(s.P);
  snap.header.L = vec(s.L);
  snap.header.hdrValue = s.par.hdrValue;
  snap.header.nP = s.nP;
  // For 26 particles this is the cube root of 27, which is 3.
  snap.header.nCube = formats::nearest_cube_root(s.nP + 1);
  snap.header.kD = s.par.kD;
  snap.particles.resize(static_cast<std::size_t>(s.nP));
  for (std::int64_t k = 1; k <= s.nP; ++k) {
    snapshot::Particle& p = snap.particles[static_cast<std::size_t>(k - 1)];
    p.mass = s.mass(k);
    p.pos = vec(s.xc(k));
    p.vel = vec(s.vc(k));
    p.radius = s.rad(k);
    p.charge = s.chg(k);
  }
  snap.trailer.trlValue = s.par.trlValue;
  snap.trailer.nP = s.nP;
  snap.trailer.mTot = s.mTot;
  snap.trailer.lU = s.lU;
  snap.trailer.vInv = s.vInv;
  return out;
}

SnapshotClass add_snapshot(py::module_& m) {
  SnapshotClass cls(m, "Snapshot", R"(A snapshot: the state ringinit writes for a time integrator.

The header's totals and settings, one record per particle (the central body first, then the charges of
each circle from the innermost out) and the trailer's scales, in the snapshot's units: masses in the total
mass mTot, lengths in lU, times in tU, charges in elementary charges, the Coulomb force q_i q_j / r^2.

The arrays are views into the particle records, without a copy: a change made through them is the
snapshot's. `Model.state()` makes one, `read_snapshot` reads one, `Snapshot.from_arrays` and
`Snapshot.from_ase` build one.)");
  cls.def(
      "__len__", [](const Snapshot& s) { return s.snap.particles.size(); },
      "The number of particles, the central body among them.");
  // Each item of the particle records as an array property: a view to read and change in place,
  // replaced whole by assigning an array of the same shape.
  struct Item {
    const char* name;
    std::size_t offset, columns;
    const char* doc;
  };
  // Static because the property functions below capture their item by reference and run long after
  // add_snapshot has returned; entries on the stack would be gone by then.
  static const Item kItems[] = {
      {"masses", offsetof(snapshot::Particle, mass), 1,
       "Particle masses (n,), in the total mass mTot: they add up to 1."},
      {"charges", offsetof(snapshot::Particle, charge), 1,
       "Particle charges (n,), in elementary charges: the central body +nZ, each circle charge -1."},
      {"radii", offsetof(snapshot::Particle, radius), 1,
       "Particle radii (n,), in lU: the nucleus's size for the central body, 0 for the charges."},
      {"positions", offsetof(snapshot::Particle, pos), 3,
       "Positions (n, 3), in lU; ringinit's are in the centre-of-mass frame."},
      {"velocities", offsetof(snapshot::Particle, vel), 3, "Velocities (n, 3), in lU per tU."},
  };
  for (const Item& item : kItems) {
    cls.def_property(
        item.name, [&item](const py::object& self) { return view(self, item.offset, item.columns); },
        [&item](Snapshot& s, const py::handle& given) {
          set_items(s, item.name, given, item.columns, [&item](snapshot::Particle& p, const double* v) {
            // Writes through the same offset that the view uses, so arrays handed out earlier show
            // the new values at once.
            double* to = reinterpret_cast<double*>(reinterpret_cast<char*>(&p) + item.offset);
            for (std::size_t c = 0; c < item.columns; ++c) to[c] = v[c];
          });
        },
        item.doc);
  }
  cls.def_property_readonly(
      "name", [](const Snapshot& s) { return s.snap.name; },
      "The file it was read from or is named after, for messages.");
  // The header's and trailer's values have no setters, and assigning or editing an array does not
  // sum them again: after a change of the velocities, P and L are still those of the snapshot as
  // it was made or read.
  cls.def_property_readonly(
      "mMax", [](const Snapshot& s) { return s.snap.header.mMax; }, "Header: the largest particle mass.");
  cls.def_property_readonly(
      "P", [](const Snapshot& s) { return triple(s.snap.header.P); },
      "Header: the total momentum after centring (3 values).");
  cls.def_property_readonly(
      "L", [](const Snapshot& s) { return triple(s.snap.header.L); }, "Header: the total angular momentum (3 values).");
  cls.def_property_readonly(
      "hdrValue", [](const Snapshot& s) { return s.snap.header.hdrValue; },
      "Header: the parameter file's value for the header (record 19).");
  cls.def_property_readonly(
      "nCube", [](const Snapshot& s) { return s.snap.header.nCube; },
      "Header: the nearest integer to the cube root of the particle count plus one.");
  cls.def_property_readonly(
      "kD", [](const Snapshot& s) { return s.snap.header.kD; },
      "Header: the Coulomb divisor kD of the parameter file, F/m.");
  cls.def_property_readonly(
      "trlValue", [](const Snapshot& s) { return s.snap.trailer.trlValue; },
      "Trailer: the parameter file's value for the trailer (record 21).");
  cls.def_property_readonly(
      "mTot", [](const Snapshot& s) { return s.snap.trailer.mTot; }, "Trailer: the mass unit, the total mass, in kg.");
  cls.def_property_readonly(
      "lU", [](const Snapshot& s) { return s.snap.trailer.lU; },
      "Trailer: the length unit lU in m, at which the Coulomb coupling is 1.");
  cls.def_property_readonly(
      "vInv", [](const Snapshot& s) { return s.snap.trailer.vInv; },
      "Trailer: the reciprocal of the velocity unit, tU / lU, in s/m.");
  // The trailer stores vInv = tU / lU, so the time unit is recovered by multiplying by lU again.
  cls.def_property_readonly(
      "tU", [](const Snapshot& s) { return s.snap.trailer.vInv * s.snap.trailer.lU; },
      "The time unit tU in s, lU * vInv.");
  cls.def(
      "write", [](const Snapshot& s, const std::string& path) { write_file(s, path); }, py::arg("path"),
      R"(Writes the snapshot file at `path` in ringinit's layout, by ringinit's own writer: a state of
`Model.state()` gives the very bytes ringinit writes. The header's totals are written as the snapshot
holds them. Raises RunTimeError when the file cannot be written.)");
  cls.def("__repr__", [](const Snapshot& s) {
    return "<ringinit.Snapshot " + s.snap.name + ": " + std::to_string(s.snap.particles.size()) + " particles>";
  });
  cls.def_static(
      "_from_arrays",
      [](const py::handle& masses, const py::handle& charges, const py::handle& positions, const py::handle& velocities,
         const py::handle& radii, double lU, double tU, double mTot, double hdrValue, std::int32_t trlValue, double kD,
         const std::string& name) {
        // The masses fix the particle count that the other arrays must match, so it is needed
        // before they are checked. Something that is not an array, or has no dimension, counts as
        // 0 here and is then refused by checked_array for its type or shape.
        const std::size_t given =
            py::isinstance<py::array>(masses) && py::reinterpret_borrow<py::array>(masses).ndim() > 0
                ? static_cast<std::size_t>(py::reinterpret_borrow<py::array>(masses).shape(0))
                : 0;
        const py::array_t<double> mass = checked_array("masses", masses, given, 1);
        const std::size_t n = given;
        // The limit is on n + 1, not n, because nCube below is computed from n + 1 as an int. The
        // largest count accepted is 2147483646.
        if (n + 1 > static_cast<std::size_t>(INT32_MAX)) throw py::value_error("masses: too many particles");
        Snapshot out;
        out.snap.name = name;
        // Must come before the set_items calls, which take the expected length from this vector.
        out.snap.particles.resize(n);
        for (std::size_t k = 0; k < n; ++k) out.snap.particles[k].mass = mass.data()[k];
        set_items(out, "charges", charges, 1, [](snapshot::Particle& p, const double* v) { p.charge = *v; });
        set_items(out, "positions", positions, 3, [](snapshot::Particle& p, const double* v) {
          p.pos = {v[0], v[1], v[2]};
        });
        set_items(out, "velocities", velocities, 3, [](snapshot::Particle& p, const double* v) {
          p.vel = {v[0], v[1], v[2]};
        });
        // Without radii each particle keeps the value it got when the vector was resized.
        if (!radii.is_none()) {
          set_items(out, "radii", radii, 1, [](snapshot::Particle& p, const double* v) { p.radius = *v; });
        }
        for (const auto& [what, v] :
             {std::pair{"lU", lU}, {"tU", tU}, {"mTot", mTot}, {"hdrValue", hdrValue}, {"kD", kD}}) {
          if (!std::isfinite(v)) throw py::value_error(std::string(what) + ": not a finite number");
        }
        // The header's totals of the particles as given, by ringinit's own sums.
        model::ModelState s = state_of_snapshot(out.snap);
        // The state serves for this sum alone: the three totals are copied out of it into the
        // header, and it is then dropped.
        particles::header_totals(s);
        snapshot::Header& h = out.snap.header;
        h.mMax = s.mMax;
        h.P = vec(s.P);
        h.L = vec(s.L);
        h.hdrValue = hdrValue;
        h.nP = static_cast<std::int32_t>(n);
        h.nCube = formats::nearest_cube_root(static_cast<int>(n) + 1);
        h.kD = kD;
        // The values go in by position, so their order must follow the trailer's fields. A length
        // unit of 2 and a time unit of 3 give vInv = 1.5, and the tU property returns 3 again. For
        // lU of 0 or less vInv is set to 0, which avoids a division by zero, and tU then reads as
        // 0.
        out.snap.trailer = {trlValue, static_cast<std::int32_t>(n), mTot, lU, lU > 0.0 ? tU / lU : 0.0};
        return out;
      },
      py::arg("masses"), py::arg("charges"), py::arg("positions"), py::arg("velocities"), py::arg("radii"),
      py::arg("lU"), py::arg("tU"), py::arg("mTot"), py::arg("hdrValue"), py::arg("trlValue"), py::arg("kD"),
      py::arg("name"));
  m.def("read_snapshot", &read_file, py::arg("path"),
        R"(Reads a snapshot file in ringinit's layout (any program's that keeps it). Raises
SnapshotReadError, naming the line and the item, for a file that is not one.)");
  return cls;
}

}  // namespace python
