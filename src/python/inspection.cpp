// What the inspector and the forecast say of a snapshot, through the same library calls
// ringinspect makes: the check's document is the one `ringinspect --json` prints, built by the
// same code, and read here as Python objects.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"
#include "forecast/ring_modes.hpp"
#include "inspect/exports.hpp"
#include "ringinspect/exit_status.hpp"
#include "python/errors.hpp"
#include "python/snapshots.hpp"
#include "python/work.hpp"
#include "ringinspect/forecast/words.hpp"
#include "ringinspect/json.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/physical_units.hpp"

namespace python {

namespace {

// The check, off the interpreter; Ctrl-C stops its pair sums.
snapshot::Diagnostics diagnose(const Snapshot& s) {
  std::atomic<bool> stop{false};
  snapshot::ForceOptions options;
  options.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
  snapshot::Diagnostics d;
  run_off_interpreter([&] { d = snapshot::diagnose(s.snap, options); }, [&stop] { stop = true; }, [] {});
  return d;
}

py::object document(const Snapshot& s, const snapshot::Diagnostics& d, const forecast::Forecast* f,
                    const forecast::Ensemble* e = nullptr) {
  std::ostringstream out;
  ringinspect::write_json(out, s.snap, d, {}, ringinspect::exit_status(d), {}, f, e);
  return py::module_::import("json").attr("loads")(out.str());
}

struct ForecastResult {
  std::string verdict;
  std::string kind;
  py::object document;
  py::array_t<double> times, departure, low, high, height, slip;
  py::object frames = py::none(), frame_velocities = py::none();
};

py::array_t<double> table(const std::vector<double>& values, std::size_t rows, std::size_t columns) {
  py::array_t<double> a({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
  std::copy(values.begin(), values.end(), a.mutable_data());
  return a;
}

ForecastResult run_forecast(const Snapshot& s, std::optional<double> orbits, std::optional<double> until,
                            std::optional<double> every, bool trajectory, std::optional<int> ensemble,
                            std::optional<double> perturb, std::optional<std::uint64_t> seed, std::optional<double> budget,
                            bool beyond_cap) {
  forecast::EnsembleOptions e;
  if (ensemble) {
    if (*ensemble < 1) throw py::value_error("ensemble: at least 1 copy");
    e.copies = static_cast<std::size_t>(*ensemble);
  }
  if ((perturb || seed) && !ensemble) throw py::value_error("perturb and seed belong to an ensemble: give ensemble=N");
  if (perturb) {
    if (!(*perturb > 0.0 && *perturb < 1.0)) throw py::value_error("perturb: a relative change above 0 and below 1");
    e.perturb = *perturb;
  }
  if (seed) e.seed = *seed;
  forecast::Options o;
  const auto positive = [](const char* what, std::optional<double> v) {
    if (v && !(*v > 0.0 && std::isfinite(*v))) throw py::value_error(std::string(what) + ": a positive time is needed");
  };
  positive("orbits", orbits);
  positive("until", until);
  positive("every", every);
  positive("budget", budget);
  if (budget) o.budgetSeconds = *budget;
  if (orbits) o.orbits = *orbits;
  if (until) o.until = *until;
  if (every) o.every = *every;
  o.unlimited = beyond_cap;
  std::atomic<bool> stop{false};
  forecast::Callbacks callbacks;
  callbacks.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
  std::vector<double> times, departure, low, high, height, slip, x, v;
  std::size_t circles = 0;
  callbacks.sample = [&](const forecast::Sample& sample) {
    circles = sample.circles.size();
    times.push_back(sample.t);
    for (const forecast::CircleNow& c : sample.circles) {
      departure.push_back(c.departure);
      low.push_back(c.low);
      high.push_back(c.high);
      height.push_back(c.height);
      slip.push_back(c.slip);
    }
    if (!trajectory) return;
    const forecast::State& st = sample.state;
    for (std::size_t k = 0; k < st.size(); ++k) {
      x.insert(x.end(), {st.x[k], st.y[k], st.z[k]});
      v.insert(v.end(), {st.vx[k], st.vy[k], st.vz[k]});
    }
  };
  snapshot::Diagnostics d;
  forecast::Forecast f;
  std::optional<forecast::Ensemble> runs;
  snapshot::ForceOptions check;
  check.stop = callbacks.stop;
  run_off_interpreter(
      [&] {
        d = snapshot::diagnose(s.snap, check);
        if (stop) return;
        if (ensemble) {
          runs = forecast::run_ensemble(s.snap, d, o, e, callbacks);
          f = runs->forecast;
        } else {
          f = forecast::run_forecast(s.snap, d, o, callbacks);
        }
      },
      [&stop] { stop = true; }, [] {});
  if (!f.ran) raise(exceptions().error, "no forecast: " + ringinspect::not_run_text(f));
  ForecastResult r;
  r.verdict = runs ? ringinspect::ensemble_verdict_text(*runs) : ringinspect::verdict_text(f);
  r.kind = f.kind == forecast::Kind::bounded ? "bounded" : f.kind == forecast::Kind::growing ? "growing" : "brokenUp";
  r.document = document(s, d, &f, runs ? &*runs : nullptr)["forecast"];
  const std::size_t samples = times.size();
  r.times = py::array_t<double>(static_cast<py::ssize_t>(samples), times.data());
  r.departure = table(departure, samples, circles);
  r.low = table(low, samples, circles);
  r.high = table(high, samples, circles);
  r.height = table(height, samples, circles);
  r.slip = table(slip, samples, circles);
  if (trajectory) {
    const auto n = static_cast<py::ssize_t>(s.snap.particles.size());
    const auto frames = static_cast<py::ssize_t>(x.size() / (3 * s.snap.particles.size()));
    py::array_t<double> px({frames, n, py::ssize_t{3}}), pv({frames, n, py::ssize_t{3}});
    std::copy(x.begin(), x.end(), px.mutable_data());
    std::copy(v.begin(), v.end(), pv.mutable_data());
    r.frames = px;
    r.frame_velocities = pv;
  }
  return r;
}

py::dict ring_modes(const Snapshot& s) {
  const snapshot::Diagnostics d = diagnose(s);
  const forecast::ModesOrWhy modes = forecast::snapshot_modes(s.snap, d);
  if (!modes.modes) raise(exceptions().error, "no linear modes: " + ringinspect::no_modes_text(modes));
  const forecast::RingModes& m = *modes.modes;
  py::list waves;
  for (const forecast::Wave& w : m.waves) {
    waves.append(
        py::dict(py::arg("k") = w.k, py::arg("growth") = w.growth, py::arg("outOfPlaneOmega2") = w.outOfPlane));
  }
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
  py::list species;
  for (std::size_t k = 0; k < s.snap.particles.size(); ++k)
    species.append(inspect::xyz_species(s.snap.particles[k], k == 0));
  return py::dict(py::arg("species") = species, py::arg("known") = u.known, py::arg("length") = scales.length,
                  py::arg("speed") = scales.speed, py::arg("mass") = scales.mass, py::arg("lU_m") = u.metre,
                  py::arg("tU_s") = u.second, py::arg("mTot_kg") = u.kilogram);
}

}  // namespace

void add_inspection(py::module_& m, SnapshotClass& cls) {
  cls.def(
      "check", [](const Snapshot& s) { return document(s, diagnose(s), nullptr); },
      R"(The inspector's check of the snapshot: the document `ringinspect --json` prints for it, as Python
objects (totals recomputed and as the header holds them, energies, the frame, each circle's radius, speed,
period and force-balance residual in the snapshot's units and physical ones, warnings, problems and the
verdict). docs/ringinspect.md describes every field. Uses every core, without holding the interpreter; Ctrl-C stops it
with KeyboardInterrupt.)");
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
      .def_readonly("frames", &ForecastResult::frames,
                    "(samples, n, 3): every particle's position at each sample, in lU; None unless "
                    "trajectory=True.")
      .def_readonly("frame_velocities", &ForecastResult::frame_velocities,
                    "(samples, n, 3): the velocities at each sample, in lU per tU; None unless trajectory=True.")
      .def("__repr__", [](const ForecastResult& r) { return "<ringinit.Forecast " + r.verdict + ">"; });
  cls.def("forecast", &run_forecast, py::kw_only(), py::arg("orbits") = py::none(), py::arg("until") = py::none(),
          py::arg("every") = py::none(), py::arg("trajectory") = false, py::arg("ensemble") = py::none(),
          py::arg("perturb") = py::none(), py::arg("seed") = py::none(), py::arg("budget") = py::none(),
          py::arg("long") = false,
          R"(Integrates the snapshot as it stands, every pair force summed, as `ringinspect --forecast`:
for `orbits` orbits of circle 1 (default 10) or `until` tU, sampled every `every` tU (default 100 samples).
Returns a Forecast. trajectory=True keeps every particle's position and velocity at each sample (of the
snapshot as it stands). ensemble=N also forecasts N copies, each position and velocity moved by up to
`perturb` of itself (default 1e-15) by a generator seeded with `seed` (default 1), as `--ensemble N`: the
verdict is the ensemble's and the document has its field "ensemble". A forecast follows the snapshot until
it has spent its budget, twice its estimate or what this machine sums in `budget` seconds (default 60) if
that comes first, then stops and says so (the verdict, and the document's "stopped"); long=True follows it
to the end however long it takes. Uses every core, without holding the interpreter; Ctrl-C stops it with
KeyboardInterrupt.)");
  cls.def("ring_modes", &ring_modes,
          R"(The linear modes of a snapshot of one circle of equal charges about its central body, as the
forecast works them out: the angular velocity, and for each wave number k the growth rate of the in-plane
block and omega_k^2 of the out-of-plane one (in 1/tU and 1/tU^2). Raises ringinit.Error for a snapshot
that is not one circle.)");
  cls.def("_ase_items", &ase_items);
}

}  // namespace python
