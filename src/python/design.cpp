// The designers, each a function over ringmodel's: the radii at which every circle is bound
// (`ringmodel radii`) and a model that lasts (`ringmodel design`). A designer of other properties
// of a model goes here beside them, bound the same way: its request from keywords, its search off
// the interpreter, its refusal in its command's words.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "builder/build_request.hpp"
#include "cli/failure.hpp"
#include "formats/parameters.hpp"
#include "inputs/model_values.hpp"
#include "python/errors.hpp"
#include "python/keywords.hpp"
#include "python/work.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_words.hpp"
#include "ringmodel/design/design_run.hpp"
#include "design/persistence_design.hpp"
#include "ringmodel/radii_report.hpp"

namespace python {

namespace {

// Set when design_radii is interrupted and read by its progress callback; atomic, so that the two
// may run on different threads.
std::atomic<bool> stop_design{false};

// Checks each keyword before it enters the request, so a bad value raises ValueError and no search
// starts. Element i of the returned array is the radius of circle i + 1.
py::array_t<double> design_radii(std::int32_t circles, std::int32_t charges, double margin, const std::string& phases) {
  radii::RadiiRequest request;
  if (circles < 1 || circles > radii::kMostCircles) {
    throw py::value_error("circles: " + std::to_string(circles) + " is not from 1 to " +
                          std::to_string(radii::kMostCircles));
  }
  if (charges < 1 || charges > radii::kMostCharges) {
    throw py::value_error("charges: " + std::to_string(charges) + " is not from 1 to " +
                          std::to_string(radii::kMostCharges));
  }
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too; isfinite then turns away infinity.
  if (!(margin > 0.0) || !std::isfinite(margin)) throw py::value_error("margin: a positive finite number is needed");
  if (phases != "alternate" && phases != "zero")
    throw py::value_error("phases: alternate or zero, not '" + phases + "'");
  request.circles = circles;
  request.charges = charges;
  request.margin = margin;
  request.phases = phases == "zero" ? radii::StartPhases::zero : radii::StartPhases::alternate;
  radii::RadiiOutcome outcome;
  // An interruption ends the search at its next progress report, and the call with it.
  struct Stopped {};
  // A flag still set from before would stop the new search at its first progress report.
  stop_design = false;
  run_off_interpreter(
      [&] {
        // Stopped derives from nothing, so a handler for std::exception between here and the
        // search's caller lets it through. The work touches C++ values only; the Python array is
        // made after the run has returned.
        outcome = radii::design_radii(request, [](const radii::DesignProgress&) {
          if (stop_design) throw Stopped{};
        });
      },
      [] { stop_design = true; }, [] { stop_design = false; });
  if (const auto* no = std::get_if<radii::NoRadii>(&outcome)) {
    // The line ends of the message are dropped for use as an exception text; the empty test comes
    // first because back() needs at least one character.
    std::string message = radii::no_radii_message(request, *no, keyword_of);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    raise(exceptions().error, message);
  }
  // Relies on raise not returning: with a refusal in the outcome, this std::get would throw
  // std::bad_variant_access.
  const radii::RadiiDesign& design = std::get<radii::RadiiDesign>(outcome);
  py::array_t<double> R(static_cast<py::ssize_t>(design.circles.size()));
  for (std::size_t i = 0; i < design.circles.size(); ++i) R.mutable_data()[i] = design.circles[i].R;
  return R;
}

// "2,8" from 8 or [2, 8].
std::string counts_text(const py::handle& charges) {
  // A single count is tested first, since a Python int cannot be iterated.
  if (py::isinstance<py::int_>(charges)) return std::to_string(charges.cast<long long>());
  std::string text;
  for (const py::handle c : charges) {
    // A float such as 2.0 is refused, not truncated.
    if (!py::isinstance<py::int_>(c)) throw py::type_error("charges: a whole number, or one per circle");
    // The comma goes in only once the text holds something: [2, 8] gives "2", then "2,8". An empty
    // sequence gives an empty text.
    text += (text.empty() ? "" : ",") + std::to_string(c.cast<long long>());
  }
  return text;
}

std::string number_text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Turns the keywords into option texts, lets request_of form the model from them, runs the search,
// and converts the outcome to a dict. Bad arguments raise ValueError; a search that finds no
// design raises the module's own error.
py::dict design(const py::object& circles, const py::object& charges, const py::object& nucleus_charge, double margin,
                double swing, const py::object& orbits, bool forecast, bool unlimited) {
  namespace record = formats::record;
  inputs::ModelOptions o;
  // The same mapping is copied into the design request below, so the model options and the search
  // both spell options as keywords.
  o.spelled = [](std::string_view option) { return keyword_of(option); };
  o.text[record::kNQ] = counts_text(charges);
  // With None, neither the text nor the flag is set, which keeps an omitted count distinct from a
  // given one.
  if (!circles.is_none()) {
    o.text[record::kNC] = std::to_string(circles.cast<long long>());
    o.circles_given = true;
  }
  builder::TypedModel line;
  // The line holds only a pointer, so `o` must stay alive until request_of has returned.
  line.options = &o;
  if (!nucleus_charge.is_none()) line.nucleus_charge = number_text(nucleus_charge.cast<double>());
  line.margin = number_text(margin);
  design::PersistenceRequest request;
  try {
    // Only the model is taken from the built request; margin, swing and the rest are set on the
    // design request directly.
    request.model = builder::request_of(line).request.model;
  } catch (const cli::Error& e) {
    throw py::value_error(e.what());
  }
  if (!(swing > 0.0) || !std::isfinite(swing)) throw py::value_error("swing: a positive finite number is needed");
  // The margin travels twice, as text for the builder and as a double here; the 17 digits of
  // number_text keep the two equal.
  request.margin = margin;
  request.swing = swing;
  request.spelled = o.spelled;
  // None leaves the request's own default for the length in place.
  if (!orbits.is_none()) {
    request.orbits = orbits.cast<double>();
    if (!(request.orbits > 0.0) || !std::isfinite(request.orbits)) {
      throw py::value_error("orbits: a positive finite number is needed");
    }
  }
  request.confirm = forecast;
  request.unlimited = unlimited;
  design::PersistenceOutcome outcome;
  // The flag belongs to this call and the lambdas hold references to it, so the work must have
  // ended before the function is left. Nothing has to reset it afterwards, hence the empty last
  // callback.
  std::atomic<bool> stop{false};
  run_off_interpreter(
      [&] {
        design::PersistenceCallbacks callbacks;
        // Here the search asks whether to stop and ends in its own way, where design_radii throws
        // out of its progress report.
        callbacks.stop = [&stop] { return stop.load(); };
        outcome = design::design_for_persistence(request, callbacks);
      },
      [&stop] { stop = true; }, [] {});
  if (const auto* no = std::get_if<design::NoDesign>(&outcome)) {
    raise(exceptions().error, "no design: " + no->message);
  }
  const design::PersistenceDesign& d = std::get<design::PersistenceDesign>(outcome);
  // The report passes through its JSON text, so Python's json module builds the nested dict and no
  // second conversion has to follow the report's layout.
  py::dict doc = py::module_::import("json").attr("loads")(ringmodel::design_json(request, d, {}));
  // Without a default, pop raises KeyError if the report has no such entry.
  doc.attr("pop")("files");
  // The Model of the design: of ringinit's parameter file for its circles, else of ringmodel build's.
  py::list radii, phases, counts;
  // Radii and phases come from the design, counts from the request; the shared index needs both to
  // list the same circles in the same order.
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    radii.append(d.circles[i].R);
    phases.append(d.circles[i].phase);
    counts.append(request.model.circles[i].charges);
  }
  py::dict keywords;
  // Circles that ringinit can describe go in as two numbers, so three circles of 8 charges give
  // circles=3, charges=8. Otherwise there is one count per circle and the nucleus charge is passed
  // explicitly. front() needs at least one circle.
  if (radii::ringinit_circles(request.model)) {
    keywords["circles"] = request.model.circles.size();
    keywords["charges"] = request.model.circles.front().charges;
  } else {
    keywords["charges"] = counts;
    keywords["nucleus_charge"] = request.model.nucleus.charge;
  }
  keywords["radii"] = radii;
  // Without a pattern the phases go in one by one; pattern 1 is named "zero" and any other value
  // "alternate".
  keywords["phases"] = !d.pattern ? py::object(phases) : py::str(*d.pattern == 1 ? "zero" : "alternate");
  doc["model"] = py::module_::import("ringinit._ringinit").attr("Model")(**keywords);
  return doc;
}

}  // namespace

void add_designers(py::module_& m) {
  // pybind11 matches the py::arg entries to the function's parameters by position, so their order
  // must follow the C++ signature. Those after kw_only can be given by name only.
  m.def("design_radii", &design_radii, py::arg("circles"), py::arg("charges"), py::kw_only(), py::arg("margin") = 0.01,
        py::arg("phases") = "alternate",
        R"(Radii R(1) < ... < R(nC), in R0, that ringinit binds with every circle keeping a net pull
nZ - As of at least `margin`, as `ringmodel radii` designs them (exactly as a radii file gives them
back). `phases`: the start phases of the run, "alternate" or "zero". Raises ringinit.Error saying why
when no radii bind, and which counts would. Ctrl-C stops the search with KeyboardInterrupt. For circles
of their own counts about any nucleus, Model(charges=[...], radii="design") designs them as
`ringmodel build` does.)");
  // `long` is a C++ keyword, so the parameter behind that Python name is called `unlimited`.
  m.def("design", &design, py::arg("circles") = py::none(), py::arg("charges") = 3, py::kw_only(),
        py::arg("nucleus_charge") = py::none(), py::arg("margin") = 0.01, py::arg("swing") = 2.5e-4,
        py::arg("orbits") = py::none(), py::arg("forecast") = true, py::arg("long") = false,
        R"(A ring model designed to last, as `ringmodel design` designs it: radii and start phases that make the
time until the first circle breaks up (departs by 10 %) as long as the charges allow, every circle bound at
the start with a net pull of at least `margin`. `charges`: a count for every circle (with `circles`), or a
count per circle from the innermost out; `nucleus_charge`: the nucleus (default the circles' charge).

Returns the report of `ringmodel design --json` as a dict (per circle its radius, start phase, margin,
estimated swing, the charge inside it, its linear ceiling and what the forecast found; the limiting circle,
what would lift it, the design and the tightest bound radii as forecast), with "model": the Model of the
design, its radii and start phases held in memory (for circles ringinit cannot describe, a model of
ringmodel build's). `swing`: the largest swing of a radius the cheap estimate allows; `orbits`: the forecasts'
length (default a quarter beyond the shortest ceiling); `forecast=False`: the cheap estimate alone. Each
forecast has the forecast's budget (Snapshot.forecast): one that spends it stops there, its verdict says
so, and it is compared over the time it reached; long=True follows every forecast to the horizon however
long it takes. Raises ringinit.Error when no radii bind. Ctrl-C stops it with KeyboardInterrupt.)");
}

}  // namespace python
