// The designers, each a function over ringmodel's: the radii at which every circle is bound
// (`ringmodel radii`). A designer of other properties of a model goes here beside it, bound the
// same way: its request from keywords, its search off the interpreter, its refusal in its
// command's words.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <cmath>
#include <string>
#include <variant>

#include "python/errors.hpp"
#include "python/work.hpp"
#include "ringmodel/radii_design.hpp"
#include "ringmodel/radii_report.hpp"

namespace python {

namespace {

std::atomic<bool> stop_design{false};

py::array_t<double> design_radii(std::int32_t circles, std::int32_t charges, double margin, const std::string& phases) {
  ringmodel::RadiiRequest request;
  if (circles < 1 || circles > ringmodel::kMostCircles) {
    throw py::value_error("circles: " + std::to_string(circles) + " is not from 1 to " +
                          std::to_string(ringmodel::kMostCircles));
  }
  if (charges < 1 || charges > ringmodel::kMostCharges) {
    throw py::value_error("charges: " + std::to_string(charges) + " is not from 1 to " +
                          std::to_string(ringmodel::kMostCharges));
  }
  if (!(margin > 0.0) || !std::isfinite(margin)) throw py::value_error("margin: a positive finite number is needed");
  if (phases != "alternate" && phases != "zero")
    throw py::value_error("phases: alternate or zero, not '" + phases + "'");
  request.circles = circles;
  request.charges = charges;
  request.margin = margin;
  request.phases = phases == "zero" ? ringmodel::StartPhases::zero : ringmodel::StartPhases::alternate;
  ringmodel::RadiiOutcome outcome;
  // An interruption ends the search at its next progress report, and the call with it.
  struct Stopped {};
  stop_design = false;
  run_off_interpreter(
      [&] {
        outcome = ringmodel::design_radii(request, [](const ringmodel::DesignProgress&) {
          if (stop_design) throw Stopped{};
        });
      },
      [] { stop_design = true; }, [] { stop_design = false; });
  if (const auto* no = std::get_if<ringmodel::NoRadii>(&outcome)) {
    std::string message = ringmodel::no_radii_message(request, *no);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    raise(exceptions().error, message);
  }
  const ringmodel::RadiiDesign& design = std::get<ringmodel::RadiiDesign>(outcome);
  py::array_t<double> R(static_cast<py::ssize_t>(design.circles.size()));
  for (std::size_t i = 0; i < design.circles.size(); ++i) R.mutable_data()[i] = design.circles[i].R;
  return R;
}

}  // namespace

void add_designers(py::module_& m) {
  m.def("design_radii", &design_radii, py::arg("circles"), py::arg("charges"), py::kw_only(), py::arg("margin") = 0.01,
        py::arg("phases") = "alternate",
        R"(Radii R(1) < ... < R(nC), in R0, that ringinit binds with every circle keeping a net pull
nZ - As of at least `margin`, as `ringmodel radii` designs them (exactly as a radii file gives them
back). `phases`: the start phases of the run, "alternate" or "zero". Raises ringinit.Error saying why
when no radii bind, and which counts would. Ctrl-C stops the search with KeyboardInterrupt. For circles
of their own counts about any nucleus, Model(charges=[...], radii="design") designs them as
`ringmodel build` does.)");
}

}  // namespace python
