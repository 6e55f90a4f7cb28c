// The stages run in ringinit's order with the arithmetic traps off, and the exception flags are
// looked at after each stage: a flag that ringinit's traps would have caught ends the run there,
// so the first stage that raised one is where ringinit's run would end.
#include "ringmodel/model_outcome.hpp"

#include <cfenv>
#include <functional>
#include <limits>
#include <new>
#include <optional>

#include "model/coefficients.hpp"
#include "model/constants.hpp"
#include "model/phases.hpp"
#include "model/radii.hpp"
#include "model/tables.hpp"
#include "particles/particles.hpp"
#include "run/counts.hpp"
#include "run/run.hpp"

namespace ringmodel {

namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The fault the last stage raised, as ringinit's MATH report names it; none when it raised none.
std::optional<std::string> fault() {
  const int raised = std::fetestexcept(kFaults);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised == 0) return std::nullopt;
  if (raised & FE_DIVBYZERO) return "run-time error M6103: floating-point error: divide by zero";
  if (raised & FE_OVERFLOW) return "run-time error M6104: floating-point error: overflow";
  return "run-time error M6101: floating-point error: invalid";
}

Outcome ended(Outcome::Kind kind, std::string text) {
  Outcome o;
  o.kind = kind;
  o.text = std::move(text);
  return o;
}

Outcome fault_in(const std::string& error, const std::string& where) {
  return ended(Outcome::Kind::RunTimeError, error + " (in " + where + ")");
}

// Takes the values of a circle file into the table, or says why the run ends instead.
std::optional<Outcome> take(const CircleFile* file, const char* what, const model::Parameters& par,
                            const std::function<void(std::int64_t, double)>& set) {
  if (file == nullptr) {
    return ended(Outcome::Kind::Unknown, std::string("the name of the ") + what +
                                             " is blank: it comes from ringinit's command line or the console");
  }
  if (file->failure) return ended(Outcome::Kind::RunTimeError, run_time_error_text(*file->failure));
  for (std::int64_t I = 1; I <= par.nC; ++I) set(I, file->values[static_cast<std::size_t>(I - 1)]);
  return std::nullopt;
}

Outcome bound(const model::ModelState& s) {
  Outcome o;
  o.kind = Outcome::Kind::Bound;
  o.margin = std::numeric_limits<double>::infinity();
  for (std::int64_t J = 1; J <= s.par.nC; ++J) {
    const double* row = s.A1.row(J);
    double As = 0.0;
    for (std::int64_t I = 1; I <= s.par.nC; ++I) As = As + row[I - 1];
    const double margin = static_cast<double>(s.nZ) - As;
    if (margin < o.margin) {
      o.margin = margin;
      o.circle = J;
      o.radius = s.R(J);
    }
  }
  return o;
}

}  // namespace

Outcome model_outcome(const model::Parameters& par, const CircleFile* phases, const CircleFile* radii) {
  model::ModelState s;
  s.par = par;
  try {
    run::check_counts(par);
    const model::Evaluation evaluation = run::check_memory(par, model::Evaluation{});
    model::size_tables(s, model::row_threads(par, evaluation));
  } catch (const run::Refused& e) {
    return ended(Outcome::Kind::Refused, std::string("ringinit refuses the model: ") + e.what());
  } catch (const std::bad_alloc&) {
    return ended(Outcome::Kind::Refused, "ringinit refuses the model: not enough memory for its tables");
  }

  std::feclearexcept(FE_ALL_EXCEPT);
  model::constants(s);
  if (auto f = fault()) return fault_in(*f, "the model constants");

  model::start_pattern(s);
  if (par.iPhsFile == 1) {
    if (auto end = take(phases, "phase input file", par, [&](std::int64_t I, double v) { s.phi(I, 1) = v; })) return *end;
  }
  model::spread_phases(s);
  if (auto f = fault()) return fault_in(*f, "the phases");

  if (par.iRad == 1) {
    if (auto end = take(radii, "radii file", par, [&](std::int64_t I, double v) { s.R(I) = v; })) return *end;
  } else {
    // The first radius is told apart: its fault means nZ - S is negative.
    std::optional<std::string> firstFault;
    bool first = true;
    model::computed_radii(s, [&](std::int64_t) {
      if (first) firstFault = fault();
      first = false;
    });
    if (firstFault) return fault_in(*firstFault, "the radius of circle 1: nZ - S is negative");
    if (auto f = fault()) return fault_in(*f, "the computed radii");
  }

  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s);
  if (auto f = fault()) {
    return fault_in(*f, unbound ? "the coefficients of circle " + std::to_string(unbound->J) : std::string("the coefficients"));
  }
  if (unbound) {
    Outcome o;
    o.kind = Outcome::Kind::Unbound;
    o.circle = unbound->J;
    o.margin = unbound->netPull;
    o.radius = s.R(unbound->J);
    return o;
  }

  particles::build_particle_set(s);
  particles::tilt(s);
  particles::centre(s);
  if (auto f = fault()) return fault_in(*f, "the particle set");
  return bound(s);
}

}  // namespace ringmodel
