// The outcome of a run of ringinit, told from its stages run in memory (run/memory_run.hpp):
// how it ends, or the stage where an arithmetic fault would end it.
#include "ringmodel/model_outcome.hpp"

#include <limits>
#include <new>

#include "model/coefficient_rows.hpp"
#include "recio/status.hpp"
#include "run/memory_run.hpp"

namespace ringmodel {

namespace {

Outcome ended(Outcome::Kind kind, std::string text) {
  Outcome o;
  o.kind = kind;
  o.text = std::move(text);
  return o;
}

// Every circle bound: the one of the smallest net pull.
Outcome bound(const model::ModelState& s) {
  Outcome o;
  o.kind = Outcome::Kind::Bound;
  o.margin = std::numeric_limits<double>::infinity();
  for (std::int64_t J = 1; J <= s.par.nC; ++J) {
    const double margin = static_cast<double>(s.nZ) - model::row_sum(s, J);
    if (margin < o.margin) {
      o.margin = margin;
      o.circle = J;
      o.radius = s.R(J);
    }
  }
  return o;
}

}  // namespace

Outcome model_outcome(const formats::ParameterReading& reading, const model::Parameters& par,
                      const inputs::CircleFile* phases, const inputs::CircleFile* radii) {
  model::ModelState s;
  try {
    const run::Ending end = run::run_in_memory(reading, par, phases, radii, s);
    switch (end.kind) {
      case run::Ending::Kind::ParameterReadFailed: {
        Outcome o = ended(Outcome::Kind::ParameterFailure, "");
        o.record = end.record;
        return o;
      }
      case run::Ending::Kind::UnboundCircle: {
        Outcome o;
        o.kind = Outcome::Kind::Unbound;
        o.circle = end.unbound.J;
        o.margin = end.unbound.netPull;
        o.radius = s.R(end.unbound.J);
        return o;
      }
      case run::Ending::Kind::Normal: return bound(s);
    }
  } catch (const run::StoppedAtFault& stop) {
    return ended(Outcome::Kind::RunTimeError, recio::report_line(stop.fault) + " (in " + stop.where + ")");
  } catch (const run::ValuesNotGiven& blank) {
    return ended(Outcome::Kind::Unknown,
                 "the name of the " + blank.what + " is blank: it comes from ringinit's command line or the console");
  } catch (const recio::RunError& e) {
    return ended(Outcome::Kind::RunTimeError, recio::report_line(e));
  } catch (const run::Refused& e) {
    return ended(Outcome::Kind::Refused, std::string("ringinit refuses the model: ") + e.what());
  } catch (const std::bad_alloc&) {
    // What ringinit ends with on this: its refusal for lack of memory (its estimate of its
    // tables said no). The check's own lack of room is told apart as run::NoRoomHere.
    return ended(Outcome::Kind::Refused, "ringinit refuses the model: not enough memory for its tables");
  } catch (const run::NoRoomHere&) {
    return ended(Outcome::Kind::Unknown,
                 "ringinit has the memory for this model, but this check has not the memory to compute it");
  }
  return ended(Outcome::Kind::Unknown, "");
}

}  // namespace ringmodel
