// Models: the state ringinit's own stages make of them in memory (or, for circles of their own,
// the builder's), their figures and their parameter files; and the class Model with its keywords
// (model_keywords.cpp) as attributes.
#include "python/model.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "builder/build_request.hpp"
#include "builder/ring_build.hpp"
#include "cli/failure.hpp"
#include "cli/whole_file.hpp"
#include "formats/files.hpp"
#include "formats/parameters.hpp"
#include "formats/report.hpp"
#include "inputs/circle_files.hpp"
#include "inputs/new_model.hpp"
#include "inputs/radii_text.hpp"
#include "inputs/run_names.hpp"
#include "inputs/warnings.hpp"
#include "python/errors.hpp"
#include "python/snapshots.hpp"
#include "python/work.hpp"
#include "recio/interruption.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "ringmodel/value_warnings.hpp"
#include "run/memory_run.hpp"

namespace python {

namespace {

namespace record = formats::record;

// A model of circles of their own, built as ringmodel build builds it.
builder::BuiltModel build(const Model& m) {
  // Needs m.built to be set; figures() and state() test that before they call. The outcome holds
  // either the built model or the reason it was not built, and the reason picks the exception.
  builder::BuildOutcome outcome;
  // The builder watches the record layer's interruption state and not a flag of this call. The
  // second callback notes SIGINT there, and the third clears it so that it does not stop a later
  // run.
  run_off_interpreter([&] { outcome = builder::build_ring_model(m.built->request); },
                      [] { recio::note_interruption(SIGINT); }, [] { recio::clear_interruption(); });
  if (const auto* why = std::get_if<builder::NotBuilt>(&outcome)) {
    const std::string message = builder::not_built_message(m.built->request, *why);
    // An unbound circle gets its own class, with the numbers as attributes; the other reasons
    // carry their message alone, as a plain Error.
    if (why->reason == builder::NotBuilt::Reason::unbound) {
      raise(exceptions().unbound_circle, message,
            py::dict(py::arg("circle") = why->circle, py::arg("net_pull") = why->netPull, py::arg("radius") = why->R));
    }
    raise(exceptions().error, message);
  }
  // Moved out of the local variant, which spares a copy of the built state.
  return std::move(std::get<builder::BuiltModel>(outcome));
}

py::dict figures(const Model& m) {
  if (!m.built) {
    raise(exceptions().error,
          "figures: a model of circles of their own has them (charges as a count per circle, "
          "nucleus_charge, or radii by a rule); this one is a parameter file's");
  }
  // Built anew at each call: nothing is kept in the model, so state() after figures() does the
  // work again.
  const builder::BuiltModel b = build(m);
  py::list circles;
  for (const builder::CircleFigures& c : b.circles) {
    circles.append(py::dict(py::arg("charges") = c.charges, py::arg("charge") = c.charge, py::arg("mass") = c.mass,
                            py::arg("R") = c.R, py::arg("radiusM") = c.metres, py::arg("periodS") = c.period,
                            py::arg("speedMPerS") = c.speed, py::arg("netPull") = c.netPull,
                            py::arg("removalEV") = c.removal, py::arg("ionisationEV") = c.ionisation,
                            py::arg("ionBound") = c.ionBound));
  }
  py::dict d(py::arg("circles") = circles, py::arg("energies") = b.energies);
  // The three energies are added only when the pair sums were formed. Otherwise the keys are
  // missing, and "energies" tells the caller which case it is.
  if (b.energies) {
    d["kineticEV"] = b.kinetic;
    d["potentialEV"] = b.potential;
    d["totalEV"] = b.total;
  }
  return d;
}

// The values of a circle file as the run takes them: those held here, or the file's in the
// model's folder (ringinit's reader, stopping where ringinit's run would end).
std::optional<run::CircleValues> circle_input(const Model& m, const std::optional<std::vector<double>>& held,
                                              const std::string& name) {
  // Values held in memory win over a file, and carry no failure.
  if (held) return run::CircleValues{*held, std::nullopt};
  // An empty name or one of blanks alone gives no values. The caller passes that on as a null
  // pointer, and the run's ValuesNotGiven becomes the Error about a blank name.
  if (name.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  // A failed read is not raised here: it travels with the values read so far, so that the run can
  // end at the point where ringinit would. For nC = 2 the reader is asked for two values.
  const inputs::CircleFile file = inputs::read_circle_file(m.folder, name, m.made.par.nC);
  return run::CircleValues{file.values, file.failure};
}

Snapshot state(const Model& m) {
  // Circles of their own take the builder's path and skip the stages below, along with their
  // endings.
  if (m.built) return snapshot_of_state(build(m).state, m.built->snapshot);
  const model::Parameters& par = m.made.par;
  std::optional<run::CircleValues> radii, phases;
  // With a record that could not be read, the circle files are left alone; the run gets m.reading
  // and reports the parameter failure itself.
  if (m.reading.ok()) {
    if (par.iRad == 1) {
      // The name given as a keyword goes before the one in the parameter record.
      radii = circle_input(m, m.radii, m.made.radii_argument.empty() ? name_text(par.radFile) : m.made.radii_argument);
    }
    if (par.iPhsFile == 1) phases = circle_input(m, m.phases, std::string(formats::kPhaseInputFile));
  }
  // Declared outside the run because it is needed afterwards, for the failure texts as well as for
  // the snapshot.
  auto s = std::make_unique<model::ModelState>();
  run::Ending end;
  try {
    // Radii and phases go in as pointers, null where there are none. Without the interpreter no
    // Python error can be raised, so the run reports by C++ exceptions or by its Ending, and both
    // are translated once it is back.
    run_off_interpreter(
        [&] { end = run::run_in_memory(m.reading, par, phases ? &*phases : nullptr, radii ? &*radii : nullptr, *s); },
        [] { recio::note_interruption(SIGINT); }, [] { recio::clear_interruption(); });
  } catch (const run::StoppedAtFault& stop) {
    // An arithmetic fault comes with the stage it was raised in, which becomes the attribute
    // stage; the plain RunError below leaves it None.
    raise_run_time(stop.fault, py::str(stop.where));
  } catch (const run::ValuesNotGiven& blank) {
    raise(exceptions().error, "the name of the " + blank.what +
                                  " is blank: ringinit takes it from its command line; give the name or the values "
                                  "as the keyword " +
                                  (blank.what == "radii file" ? "radii" : "phases"));
  } catch (const recio::RunError& e) {
    raise_run_time(e);
  } catch (const run::Refused& e) {
    raise(exceptions().refused, std::string("ringinit: ") + e.what());
  } catch (const std::bad_alloc&) {
    // Memory the model itself cannot get counts as ringinit's refusal, while a shortage of this
    // process alone, below, is Python's MemoryError. A caller can so tell a model that is too
    // large from a busy process.
    raise(exceptions().refused, "ringinit: not enough memory for the tables of this model");
  } catch (const run::NoRoomHere&) {
    PyErr_SetString(
        PyExc_MemoryError,
        "ringinit would have the memory for this model, but this process has not the memory for its tables");
    throw py::error_already_set();
  }
  // Reached when nothing was thrown. The two failed endings render ringinit's console text from
  // the state as the run left it, then raise.
  switch (end.kind) {
    case run::Ending::Kind::ParameterReadFailed: {
      const std::string text =
          console_text([&](recio::Io& io) { formats::write_parameter_failure(io, recio::kConsoleOutput, s->par); });
      raise(exceptions().parameter_read, text, py::dict(py::arg("record") = end.record));
    }
    case run::Ending::Kind::UnboundCircle: {
      const std::string text = console_text(
          [&](recio::Io& io) { formats::write_unbound_message(io, recio::kConsoleOutput, *s, end.unbound); });
      raise(exceptions().unbound_circle, text,
            py::dict(py::arg("circle") = end.unbound.J, py::arg("net_pull") = end.unbound.netPull,
                     py::arg("radius") = s->R(end.unbound.J)));
    }
    case run::Ending::Kind::Normal:
      break;
  }
  // The keyword's name comes first, then the parameter record's, and "snapshot" when both are
  // empty.
  std::string name = m.made.snapshot_argument.empty() ? name_text(par.snapFile) : m.made.snapshot_argument;
  if (name.empty()) name = "snapshot";
  return snapshot_of_state(*s, name);
}

void warn(const std::string& text) {
  // A nonzero result means that the caller's filters turn the warning into an exception, which is
  // already set and has to be passed on.
  if (PyErr_WarnEx(exceptions().model_warning.ptr(), text.c_str(), 2) != 0) throw py::error_already_set();
}

void write_text(const std::filesystem::path& path, const std::string& text, bool force) {
  // Without force the writer itself keeps an existing file, so there is no separate test
  // beforehand that another process could outdate.
  const cli::Existing existing = force ? cli::Existing::replace : cli::Existing::keep;
  if (const std::optional<cli::FileError> error = cli::write_whole_file(path.string(), text, existing)) {
    // A file that is already there is told apart from other failures, so that a caller can catch
    // FileExistsError and try again with force=True.
    if (error->exists) {
      PyErr_SetString(PyExc_FileExistsError, (path.string() + " exists; give force=True to replace it").c_str());
      throw py::error_already_set();
    }
    PyErr_SetString(PyExc_OSError,
                    ("cannot write " + path.string() + ": " + error->reason + "; nothing written").c_str());
    throw py::error_already_set();
  }
}

void write(const Model& m, const std::string& path, bool force) {
  if (m.built) {
    raise(exceptions().error,
          "write: a model of circles of their own has no parameter file (ringinit's holds circles "
          "of one count about a nucleus of their charge); write its state, model.state().write(path)");
  }
  std::vector<std::string> lines;
  // The lines are formed before anything is written; a value its field cannot hold ends here as a
  // ValueError.
  try {
    lines = inputs::new_model_lines(m.made, m.options);
  } catch (const cli::Error& e) {
    throw py::value_error(e.what());
  }
  const model::Parameters& par = m.made.par;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name such as "KoVaLmp2.dat" has an empty parent path, which stands for the current
  // folder.
  if (folder.empty()) folder = ".";
  // The names the run would use, with those given as keywords put over the parameter records, so
  // that the warnings judge the files that will really be meant.
  inputs::RunNames names = inputs::run_names(par, {});
  if (!m.made.radii_argument.empty()) names.radii = {true, true, m.made.radii_argument};
  if (!m.made.snapshot_argument.empty()) names.snapshot = {true, true, m.made.snapshot_argument};
  std::vector<inputs::Warning> warnings = ringmodel::value_warnings(par, folder, &names);
  // All warnings are looked through for errors before the first file is written; the harmless ones
  // are kept for the end.
  for (const inputs::Warning& w : warnings) {
    if (w.error) throw py::value_error(inputs::describe(w) + "; nothing written");
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  write_text(path, text, force);
  // Goes beside the parameter file under the name its radii record holds. The same force applies,
  // so an existing radii file is refused without it.
  if (m.radii) write_text(folder / name_text(par.radFile), inputs::radii_text(*m.radii), force);
  if (m.phases) write_text(folder / std::string(formats::kPhaseInputFile), inputs::radii_text(*m.phases), force);
  // Issued last, so a filter that turns warnings into errors raises after the files are in place,
  // not instead of writing them.
  for (const std::string& note : m.made.notes) warn(note);
  for (const inputs::Warning& w : warnings) warn(inputs::describe(w));
}

std::string summary(const Model& m) {
  const model::Parameters& p = m.made.par;
  if (m.built) {
    // Charges of 2 and 8 about a nucleus of 10 read "circles of 2, 8 charges about a nucleus of
    // charge 10".
    std::string counts;
    for (const model::RingCircle& c : m.built->request.model.circles) {
      counts += (counts.empty() ? "" : ", ") + std::to_string(c.charges);
    }
    char z[32];
    std::snprintf(z, sizeof z, "%.6g", m.built->request.model.nucleus.charge);
    return "<ringinit.Model circles of " + counts + " charges about a nucleus of charge " + z + ">";
  }
  // The default example, with nA = 2 x 2 x 3, reads "<ringinit.Model 2 x 3, nA = 12>"; a model
  // read from a file adds where it came from.
  return "<ringinit.Model " + std::to_string(p.nC) + " x " + std::to_string(p.nQ) + ", nA = " + std::to_string(p.nA) +
         (m.source.empty() ? "" : ", from " + m.source) + ">";
}

}  // namespace

void add_model(py::module_& m) {
  py::class_<Model, std::shared_ptr<Model>> cls(m, "Model",
                                                R"(A ring model: the parameters of ringinit's parameter file.

Model(**keywords) takes the options of `ringmodel new` as keywords, with the same defaults (the bundled
default example: 2 circles of 3 charges) and the same rules: a value that its field in the parameter file
cannot hold unchanged is refused (ValueError), so that the model is exactly what its file gives ringinit.
The keywords are the options' names with underscores: circles, charges, nucleons (default 2 nC nQ),
proton_mass, electron_mass, neutron_mass (kg), charge (C), coupling (kD, F/m), time_unit (tU, s),
radius_step (dR), radii, phases, time_ratio (tR, in tU), tilt (rad), header, snapshot, trailer.

radii: None (computed radii), the name of a radii file, or one radius per circle in R0 held in memory.
phases: "alternate", "zero", "file" (the phase input file KoVaCfi0.dat), or a start phase per circle in
radians held in memory.

Every keyword is also an attribute holding the value as the model has it; `parameters` gives the
records by their variable names (nC, nQ, nA, mP, ...). `state()` runs ringinit's stages in memory.

Circles of their own, as `ringmodel build` builds them: charges as a count per circle from the innermost
out (charges=[2, 8]), nucleus_charge (default: the number of circle charges), radii as one radius per
circle, "computed", "bohr" (each charge's angular momentum hbar) or "design" (radii that bind every
circle, with `margin`), balance "first-charge" or "averaged". Such a model has no parameter file; its
state is the one ringmodel build writes, and figures() gives its energies.)");
  cls.def(py::init(&make_model));
  cls.def_static("from_file", &from_file, py::arg("path"),
                 R"(The model of a parameter file, read record by record as ringinit reads it. A record that
cannot be read is kept as ringinit keeps it: `state()` then raises ParameterReadError (*01). The radii
file and the phase input file are read from the parameter file's folder when the state is made.
Raises RunTimeError when the file cannot be opened.)");
  // One read-only property per entry of the keyword table, its docstring put together from the
  // parameter record. The getter keeps a reference to k, so the entries of keywords() must live as
  // long as the class does.
  for (const Keyword& k : keywords()) {
    const formats::ParameterRecord& rec = formats::parameter_record(k.record);
    std::string doc = std::string(rec.label);
    if (!rec.unit.empty()) doc += " [" + std::string(rec.unit) + "]";
    doc += "; record " + std::to_string(rec.number) + ", keyword " + k.name + ".";
    cls.def_property_readonly(
        k.name.c_str(), [&k](const Model& self) { return keyword_value(self, k); }, doc.c_str());
  }
  py::list names;
  for (const Keyword& k : keywords()) names.append(k.name);
  cls.attr("KEYWORDS") = py::tuple(names);
  cls.def_property_readonly(
      "parameters",
      [](const Model& self) {
        py::dict d;
        for (const formats::ParameterRecord& rec : formats::parameter_records()) {
          // Discarded records are left out, so the dictionary can be shorter than the file's list
          // of records.
          if (!rec.discarded()) d[py::str(std::string(rec.variable))] = value_of(self, rec);
        }
        return d;
      },
      "The records by their variable names, in file order, in the units of the parameter table (kg, C, F/m, s, "
      "tU, rad).");
  cls.def_property_readonly("keywords", &keywords_of, "The keywords that make this model again, Model(**keywords).");
  cls.def(
      "replace",
      [](const Model& self, const py::kwargs& changes) {
        // Lays the changes over the keywords that make this model and builds a new one through
        // make_model. The rules of the constructor therefore apply again, and self stays as it is.
        py::dict all = keywords_of(self);
        for (const auto item : changes) all[item.first] = item.second;
        return make_model(py::kwargs(all));
      },
      "The model with the keywords given changed, the others as they are. For models of many radii or counts: "
      "model.replace(radii=[1, r]).");
  cls.def("state", &state, R"(The state ringinit builds: its own stages, run in memory, writing nothing.

Returns the Snapshot ringinit would write. Raises the run's ending as ringinit prints it:
ParameterReadError (*01), UnboundCircleError (*02, with the circle and its net pull), RunTimeError (a
circle file that cannot be read, an arithmetic fault, with its number), RefusedError (counts ringinit
refuses). The coefficient sums use every core, without holding the interpreter; Ctrl-C stops them with
KeyboardInterrupt.)");
  // force comes after kw_only, so write("a.dat", True) is a TypeError; replacing a file has to be
  // spelled out.
  cls.def("write", &write, py::arg("path") = "KoVaLmp2.dat", py::kw_only(), py::arg("force") = false,
          R"(Writes the parameter file as `ringmodel new` writes it (every value at its columns behind a
label, CR LF line ends), whole or not at all; radii and start phases held in memory go beside it, into the
radii file of record 14 and KoVaCfi0.dat. An existing file is replaced only with force=True
(FileExistsError otherwise). ringmodel's warnings about the values are issued as ModelWarning.)");
  cls.def("figures", &figures, R"(What ringmodel build reports of a model of circles of their own, in physical
units: for each circle its count, charge and mass of its charges, radius (R0 and m), period (s), speed
(m/s), net pull qZ - As, the removal energy of one charge with every other particle held in place and the
ionisation energy (eV); the kinetic, potential and total energy (eV) when the pair sums were formed.)");
  py::list build_names;
  // Kept apart from KEYWORDS, which comes from the parameter records; these come from the
  // builder's own list.
  for (const char* k : kBuildKeywords) build_names.append(k);
  cls.attr("BUILD_KEYWORDS") = py::tuple(build_names);
  cls.def("__repr__", &summary);
}

}  // namespace python
