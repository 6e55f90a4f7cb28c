// What the inspector and the forecast say of a snapshot, through the same library calls
// ringinspect makes: the check's document is the one `ringinspect --json` prints, built by the
// same code, and read here as Python objects.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"
#include "forecast/ring_modes.hpp"
#include "inspect/exports.hpp"
#include "ringinspect/exit_status.hpp"
#include "python/errors.hpp"
#include "python/keywords.hpp"
#include "python/snapshots.hpp"
#include "python/work.hpp"
#include "ringinspect/forecast/picture.hpp"
#include "ringinspect/forecast/request.hpp"
#include "ringinspect/forecast/run_files.hpp"
#include "ringinspect/forecast/words.hpp"
#include "ringinspect/json.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/physical_units.hpp"

namespace python {

namespace {

// The check, off the interpreter; Ctrl-C stops its pair sums.
snapshot::Diagnostics diagnose(const Snapshot& s) {
  // The flag belongs to this call. The pair sums poll it through options.stop, and the second
  // callback sets it on an interruption. The third callback, which in model.cpp clears a shared
  // interruption, has nothing to undo here. Relaxed order is enough, since no other data is handed
  // over through the flag.
  std::atomic<bool> stop{false};
  snapshot::ForceOptions options;
  options.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
  snapshot::Diagnostics d;
  run_off_interpreter([&] { d = snapshot::diagnose(s.snap, options); }, [&stop] { stop = true; }, [] {});
  return d;
}

py::object document(const Snapshot& s, const snapshot::Diagnostics& d, const forecast::Forecast* f,
                    const forecast::Ensemble* e = nullptr) {
  // Goes through the JSON text and Python's own json.loads, so the objects cannot drift from what
  // the program prints. Needs the interpreter, so it is called after the sums have finished. With
  // f and e null the document is the plain check.
  std::ostringstream out;
  ringinspect::write_json(out, s.snap, d, {}, ringinspect::exit_status(d), {}, f, e);
  return py::module_::import("json").attr("loads")(out.str());
}

// What forecast() returns to Python. The series other than times are tables of one row per sample
// and one column per circle; the two frame members stay None unless trajectory=True was given.
struct ForecastResult {
  std::string verdict;
  std::string kind;
  py::object document;
  py::array_t<double> times, departure, low, high, height, slip;
  py::object frames = py::none(), frame_velocities = py::none();
  py::object end_state = py::none();
};

// Expects exactly rows x columns values, laid out row after row: with 3 circles, values[4] is
// sample 1, circle 1, counted from 0. More values would be copied past the end of the array.
py::array_t<double> table(const std::vector<double>& values, std::size_t rows, std::size_t columns) {
  py::array_t<double> a({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
  std::copy(values.begin(), values.end(), a.mutable_data());
  return a;
}

// The forecast's keywords: ringinspect's forecast options (their table), each named as the option
// with underscores; `--forecast [ORBITS]`, which a call always is, by its value: orbits.
std::string forecast_keyword(const cli::Option& o) {
  if (o.value_optional) {
    // For "--forecast [ORBITS]" the brackets are at 11 and 18, so six characters from 12 on are
    // taken and lowered to "orbits".
    const std::size_t open = o.synopsis.find('['), close = o.synopsis.find(']');
    std::string k = o.synopsis.substr(open + 1, close - open - 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  }
  return keyword_of(o.names);
}

// The forecast's options, their table and keywords.
struct ForecastKeywords {
  // Has to be declared before table, which the constructor fills from it; members are initialised
  // in the order of their declaration.
  ringinspect::ForecastOptions options;
  std::vector<cli::Option> table;
  std::vector<std::string> keywords;  // one per row of the table
  ForecastKeywords() : table(options.table()) {
    for (const cli::Option& o : table) keywords.push_back(forecast_keyword(o));
    // Lets the option code shared with the program name things as the Python caller wrote them. An
    // option that is in the table gets its keyword there, another one the plain underscore form.
    // The function holds this, so the object must stay where it was built: a copy would still
    // point at the first one.
    options.spelled = [this](std::string_view option) {
      for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].names == option) return keywords[i];
      }
      return keyword_of(option);
    };
  }
};

// A file name of a keyword: a text or a path (os.PathLike).
std::string file_of(const std::string& keyword, const py::handle& value) {
  // Tested before os.fspath so that the TypeError names the keyword. A number or a bool ends here.
  if (!py::isinstance<py::str>(value) && !py::hasattr(value, "__fspath__")) {
    throw py::type_error(keyword + ": a file name is needed, not " +
                         std::string(py::str(py::type::of(value).attr("__name__"))));
  }
  const std::string name = py::str(py::module_::import("os").attr("fspath")(value));
  if (name == "-") throw py::value_error(keyword + ": - (standard output) is the programs'; give a file name");
  return name;
}

// Raises Error for a file of the forecast that could not be written.
void written(const std::string& keyword, const std::string& path, const std::optional<std::string>& problem) {
  // An empty problem means that the file was written.
  if (problem) raise(exceptions().error, "cannot write " + keyword + " " + path + ": " + *problem);
}

// Works in four steps. The keywords are written through the option table into k.options, as a
// command line would fill it, and read into a request. The check and the integration then run
// without the interpreter, filling flat vectors through the sample callback. After that come the
// files asked for, and last the vectors are turned into numpy arrays. Refused keywords raise
// TypeError or ValueError before any sum is formed.
ForecastResult run_forecast(const Snapshot& s, const py::kwargs& kwargs) {
  ForecastKeywords k;
  cli::Parsed parsed;
  parsed.given.insert("--forecast");  // the call is the forecast
  bool frames = false;
  for (const auto item : kwargs) {
    const std::string key = py::str(item.first);
    const py::handle value = item.second;
    const auto at = std::find(k.keywords.begin(), k.keywords.end(), key);
    // An unknown name is refused even when its value is None, since this test comes before the one
    // for None. The message lists the keywords taken from the table.
    if (at == k.keywords.end()) {
      std::string known;
      for (const std::string& each : k.keywords) known += (known.empty() ? "" : ", ") + each;
      throw py::type_error("forecast() got an unexpected keyword '" + key + "'; the keywords are " + known);
    }
    // None counts as not given: the option keeps its default and cannot clash with another one.
    if (value.is_none()) continue;
    const cli::Option& o = k.table[static_cast<std::size_t>(at - k.keywords.begin())];
    if (o.flag != nullptr) {
      // Strictly a Python bool: 1 or "yes" is refused and not read as true.
      if (!py::isinstance<py::bool_>(value)) throw py::type_error(key + ": True or False");
      *o.flag = value.cast<bool>();
      // A flag set to False is stored but not noted as given, so it does not trigger the exclusion
      // test below.
      if (*o.flag) parsed.given.insert(o.names);
      continue;
    }
    // trajectory=True keeps the frames here; a name writes them to that file, as the program does.
    if (key == "trajectory" && py::isinstance<py::bool_>(value)) {
      // Has to be handled before the general path, where a bool is refused as a text or file name.
      // The option itself stays unset, so no file is asked for.
      frames = value.cast<bool>();
      continue;
    }
    // The synopsis decides how the value is read: one that ends in " FILE" takes a text or a path
    // object, the others a number or a text.
    const bool file = o.synopsis.ends_with(" FILE");
    *o.text = file ? file_of(key, value) : text_of(key, value);
    // An option without a list of choices takes any text here; its value is judged later, by read
    // and the request check. The comparison is exact, including upper and lower case.
    if (!o.choices.empty() && std::find(o.choices.begin(), o.choices.end(), *o.text) == o.choices.end()) {
      std::string choices;
      for (const std::string& c : o.choices) choices += (choices.empty() ? "" : ", ") + c;
      throw py::value_error(key + ": " + *o.text + " is not one of " + choices);
    }
    parsed.given.insert(o.names);
  }
  // Done after the loop, when the given options are complete, so the order of the caller's
  // keywords makes no difference.
  for (std::size_t i = 0; i < k.table.size(); ++i) {
    const cli::Option& o = k.table[i];
    if (!o.excludes.empty() && parsed.gave(o.names) && parsed.gave(o.excludes)) {
      throw py::value_error(k.keywords[i] + " and " + k.options.spelled(o.excludes) + " exclude each other: give one");
    }
  }
  std::vector<std::string> named = {s.snap.name};  // a text of orbits is no snapshot's name here
  ringinspect::ForecastOptions::Outcome asked;
  // The option reader's own exception must not reach Python as it is; its text becomes a
  // ValueError.
  try {
    asked = k.options.read(parsed, named);
  } catch (const cli::Error& e) {
    throw py::value_error(e.what());
  }
  if (!asked.error.empty()) throw py::value_error(asked.error);
  const ringinspect::ForecastRequest& request = *asked.request;
  // Gets spelled as well, so that a refusal names the keyword and not the command-line option.
  if (std::optional<std::string> error = ringinspect::forecast_request_error(request, k.options.spelled)) {
    throw py::value_error(*error);
  }
  const forecast::Options o = ringinspect::forecast_options(request);
  const forecast::EnsembleOptions e = ringinspect::ensemble_options(request);
  const bool ensemble = request.copies > 0;

  // One flag serves the check and the integration: both poll it, and Ctrl-C sets it through the
  // second callback of run_off_interpreter.
  std::atomic<bool> stop{false};
  forecast::Callbacks callbacks;
  callbacks.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
  std::vector<double> times, departure, low, high, height, slip, x, v;
  std::size_t circles = 0;
  std::optional<ringinspect::Trajectory> trajectory;
  // Called from the work that runs without the interpreter, so it may touch C++ data but no Python
  // object. It appends circle after circle within a sample, which is the row order that table()
  // expects.
  callbacks.sample = [&](const forecast::Sample& sample) {
    // Kept from the latest sample and used as the column count of the tables, so the number of
    // circles has to be the same in all samples.
    circles = sample.circles.size();
    times.push_back(sample.t);
    for (const forecast::CircleNow& c : sample.circles) {
      departure.push_back(c.departure);
      low.push_back(c.low);
      high.push_back(c.high);
      height.push_back(c.height);
      slip.push_back(c.slip);
    }
    // Set only when a file name was given; trajectory=True collects into x and v instead.
    if (trajectory) trajectory->add(sample);
    // Leaving here saves much memory: the frames take six doubles, 48 bytes, per particle and
    // sample, so 100 particles over 500 samples need 2.4 MB.
    if (!frames) return;
    const forecast::State& st = sample.state;
    for (std::size_t p = 0; p < st.size(); ++p) {
      // Three coordinates together, particle after particle, match the shape (samples, n, 3) of
      // the arrays they are copied into.
      x.insert(x.end(), {st.x[p], st.y[p], st.z[p]});
      v.insert(v.end(), {st.vx[p], st.vy[p], st.vz[p]});
    }
  };
  snapshot::Diagnostics d;
  forecast::Forecast f;
  std::optional<forecast::Ensemble> runs;
  snapshot::ForceOptions check;
  check.stop = callbacks.stop;
  run_off_interpreter(
      [&] {
        // The check comes first because the trajectory file and the forecast both take its result.
        d = snapshot::diagnose(s.snap, check);
        // An interruption during the check ends the work here, before a trajectory file is begun
        // or a step is integrated.
        if (stop) return;
        // Set up before the integration starts, so that the sample callback finds it from the
        // first sample on.
        if (!request.trajectory.empty()) trajectory.emplace(request.trajectory, s.snap, d);
        if (ensemble) {
          runs = forecast::run_ensemble(s.snap, d, o, e, callbacks);
          // The ensemble's own forecast takes the place of the single run, so the code below
          // treats both cases alike and looks at runs only for the ensemble's words and document.
          f = runs->forecast;
        } else {
          f = forecast::run_forecast(s.snap, d, o, callbacks);
        }
      },
      [&stop] { stop = true; }, [] {});
  // Raised before commit and the other writers are called, so a forecast that did not run delivers
  // none of the files asked for.
  if (!f.ran) raise(exceptions().error, "no forecast: " + ringinspect::not_run_text(f));
  // The files asked for, as the program writes them.
  if (trajectory) written("trajectory", request.trajectory, trajectory->commit());
  if (!request.endState.empty()) {
    written("end_state", request.endState, ringinspect::write_end_state(request.endState, s.snap, f));
  }
  if (!request.plot.empty()) {
    written("forecast_plot", request.plot,
            ringinspect::write_forecast_picture(request.plot, request.plotFormat, s.snap.name, f, {}));
  }
  ForecastResult r;
  r.verdict = runs ? ringinspect::ensemble_verdict_text(*runs) : ringinspect::verdict_text(f);
  r.kind = f.kind == forecast::Kind::bounded ? "bounded" : f.kind == forecast::Kind::growing ? "growing" : "brokenUp";
  // Builds the whole document of check and forecast, then keeps its "forecast" field. The ensemble
  // goes in as a null pointer when none was run.
  r.document = document(s, d, &f, runs ? &*runs : nullptr)["forecast"];
  r.end_state = py::cast(std::make_shared<Snapshot>(Snapshot{ringinspect::end_state(s.snap, f)}));
  const std::size_t samples = times.size();
  // Without an owner object pybind11 copies the data, so the array does not depend on the local
  // vector.
  r.times = py::array_t<double>(static_cast<py::ssize_t>(samples), times.data());
  r.departure = table(departure, samples, circles);
  r.low = table(low, samples, circles);
  r.high = table(high, samples, circles);
  r.height = table(height, samples, circles);
  r.slip = table(slip, samples, circles);
  if (frames) {
    const auto n = static_cast<py::ssize_t>(s.snap.particles.size());
    // The number of frames follows from what was collected: 1050 coordinates of 7 particles are
    // 1050 / 21 = 50 frames.
    const auto count = static_cast<py::ssize_t>(x.size() / (3 * s.snap.particles.size()));
    py::array_t<double> px({count, n, py::ssize_t{3}}), pv({count, n, py::ssize_t{3}});
    std::copy(x.begin(), x.end(), px.mutable_data());
    std::copy(v.begin(), v.end(), pv.mutable_data());
    r.frames = px;
    r.frame_velocities = pv;
  }
  return r;
}

// The docstring of forecast(): what it does, then each keyword with its option's help.
std::string forecast_doc() {
  ForecastKeywords k;
  std::string doc = R"(Integrates the snapshot as it stands, every pair force summed, as `ringinspect --forecast` does, and
returns a Forecast. The keywords are ringinspect's forecast options, named with underscores (the length of
`--forecast [ORBITS]` is `orbits`), with the same defaults and the same refusals (ValueError, naming the
keyword). trajectory=True keeps every particle's position and velocity at each sample in Forecast.frames;
a file name writes them to that file, as the program does. The forecast keeps to its budget, twice its
estimate or what this machine sums in `budget` seconds if that comes first: where it has spent it, it
stops and says so (the verdict, and the document's "stopped"); long=True follows it to the end however
long it takes. Uses every core, without holding the interpreter; Ctrl-C stops it with KeyboardInterrupt.

)";
  // Taken from the option table, so a new option shows up in the docstring without a change here.
  for (std::size_t i = 0; i < k.table.size(); ++i) doc += k.keywords[i] + ": " + k.table[i].help + "\n";
  return doc;
}

py::dict ring_modes(const Snapshot& s) {
  // Runs the full check first, because the modes are worked out from the snapshot together with
  // its diagnostics. Ctrl-C can stop that part.
  const snapshot::Diagnostics d = diagnose(s);
  const forecast::ModesOrWhy modes = forecast::snapshot_modes(s.snap, d);
  // The result holds either the modes or the reason there are none; the reason becomes the text of
  // the Error.
  if (!modes.modes) raise(exceptions().error, "no linear modes: " + ringinspect::no_modes_text(modes));
  const forecast::RingModes& m = *modes.modes;
  py::list waves;
  for (const forecast::Wave& w : m.waves) {
    waves.append(
        py::dict(py::arg("k") = w.k, py::arg("growth") = w.growth, py::arg("outOfPlaneOmega2") = w.outOfPlane));
  }
  // fastest and softest are positions in waves and not wave numbers, so the k reported is looked
  // up in the entry at that position.
  return py::dict(py::arg("omega") = m.omega, py::arg("period") = m.period, py::arg("rateUnit") = m.rateUnit,
                  py::arg("largestGrowth") = m.growth(), py::arg("largestGrowthK") = m.waves[m.fastest].k,
                  py::arg("efoldsPerOrbit") = m.efolds_per_orbit(),
                  py::arg("stableOutOfPlane") = m.stable_out_of_plane(),
                  py::arg("softestOutOfPlaneK") = m.waves[m.softest].k, py::arg("waves") = waves);
}

// What ASE needs: each particle's species and the scales of angstrom, angstrom per femtosecond
// and dalton, as the XYZ export has them.
py::dict ase_items(const Snapshot& s) {
  const snapshot::PhysicalUnits u = snapshot::physical_units(s.snap.trailer);
  const inspect::XyzScales scales = inspect::xyz_scales(u);
  // One entry per particle in the snapshot's order. The particle at index 0 is marked to
  // xyz_species as the first, so this order must not change.
  py::list species;
  for (std::size_t k = 0; k < s.snap.particles.size(); ++k)
    species.append(inspect::xyz_species(s.snap.particles[k], k == 0));
  return py::dict(py::arg("species") = species, py::arg("known") = u.known, py::arg("length") = scales.length,
                  py::arg("speed") = scales.speed, py::arg("mass") = scales.mass, py::arg("lU_m") = u.metre,
                  py::arg("tU_s") = u.second, py::arg("mTot_kg") = u.kilogram);
}

}  // namespace

// Adds methods to the snapshot class passed in, which therefore has to exist already, and defines
// the Forecast class beside it.
void add_inspection(py::module_& m, SnapshotClass& cls) {
  cls.def(
      "check", [](const Snapshot& s) { return document(s, diagnose(s), nullptr); },
      R"(The inspector's check of the snapshot: the document `ringinspect --json` prints for it, as Python
objects (totals recomputed and as the header holds them, energies, the frame, each circle's radius, speed,
period and force-balance residual in the snapshot's units and physical ones, warnings, problems and the
verdict). docs/ringinspect.md describes every field. Uses every core, without holding the interpreter; Ctrl-C stops it
with KeyboardInterrupt.)");
  // Registered before the method that returns it, so that the signature pybind11 writes for
  // forecast() shows the Python class name and not the C++ type.
  py::class_<ForecastResult>(m, "Forecast", R"(What a forecast found: the verdict, the per-circle series sampled over
the run and, when asked for, the frames of the trajectory.)")
      .def_readonly("verdict", &ForecastResult::verdict,
                    "The verdict as ringinspect prints it, its kind first: \"forecast: bounded ...\", \"forecast: "
                    "growing ...\" or \"forecast: broken up ...\" (with an ensemble, \"forecast: broken up in K of "
                    "N runs ...\").")
      .def_readonly("kind", &ForecastResult::kind,
                    "How the system moved over the run (the snapshot as it stands): \"bounded\", \"growing\" or "
                    "\"brokenUp\", as the document's field \"kind\".")
      .def_readonly("document", &ForecastResult::document,
                    "The forecast as `ringinspect --forecast --json` gives it (its field \"forecast\"): each "
                    "circle's excursions, first departures, kind of motion, linear ceiling and fate, what the system "
                    "became, the integration's accuracy, the linear modes of one circle, and with an ensemble its "
                    "field \"ensemble\".")
      .def_readonly("times", &ForecastResult::times, "The sample times (samples,), in tU, from 0.")
      .def_readonly("departure", &ForecastResult::departure,
                    "(samples, circles): each circle's largest departure from its start circle, relative to its "
                    "radius.")
      .def_readonly("low", &ForecastResult::low, "(samples, circles): the smallest (rho - R) / R of each circle.")
      .def_readonly("high", &ForecastResult::high, "(samples, circles): the largest (rho - R) / R of each circle.")
      .def_readonly("height", &ForecastResult::height,
                    "(samples, circles): the largest height above the start plane, relative to the radius.")
      .def_readonly("slip", &ForecastResult::slip,
                    "(samples, circles): the largest phase slip against the circle turned rigidly, rad.")
      .def_readonly("end_state", &ForecastResult::end_state,
                    "The last state the forecast reached, as a Snapshot (the positions and velocities of its "
                    "last step within the bound; masses, charges, radii, header and trailer the snapshot's): "
                    "another forecast, or another integrator, goes on from it.")
      .def_readonly("frames", &ForecastResult::frames,
                    "(samples, n, 3): every particle's position at each sample, in lU; None unless "
                    "trajectory=True.")
      .def_readonly("frame_velocities", &ForecastResult::frame_velocities,
                    "(samples, n, 3): the velocities at each sample, in lU per tU; None unless trajectory=True.")
      .def("__repr__", [](const ForecastResult& r) { return "<ringinit.Forecast " + r.verdict + ">"; });
  static const std::string forecastDoc = forecast_doc();
  cls.def("forecast", &run_forecast, forecastDoc.c_str());
  py::list keywords;
  // Looping over a member of the temporary keeps the whole object alive until the loop ends. The
  // names are published so that Python code can tell the forecast's keywords without calling it.
  for (const std::string& k : ForecastKeywords().keywords) keywords.append(k);
  cls.attr("FORECAST_KEYWORDS") = py::tuple(keywords);
  cls.def("ring_modes", &ring_modes,
          R"(The linear modes of a snapshot of one circle of equal charges about its central body, as the
forecast works them out: the angular velocity, and for each wave number k the growth rate of the in-plane
block and omega_k^2 of the out-of-plane one (in 1/tU and 1/tU^2). Raises ringinit.Error for a snapshot
that is not one circle.)");
  cls.def("_ase_items", &ase_items);
}

}  // namespace python
