// ringinit's stages run here with the arithmetic traps off, and the exception flags are looked
// at as each stage ends: a flag that ringinit's traps would have caught ends the run there, so
// the first stage that raised one is where ringinit's run would end. The tables are made as the
// stages need them: whether ringinit can hold them is decided by its own estimate, and a check
// that never reaches the particles needs no room for their tables.
#include "ringmodel/model_outcome.hpp"

#include <cfenv>
#include <limits>
#include <new>
#include <optional>

#include "model/coefficient_rows.hpp"
#include "model/tables.hpp"
#include "recio/fptraps.hpp"
#include "recio/status.hpp"
#include "run/run.hpp"

namespace ringmodel {

namespace {

// Ends the run in memory with its outcome.
struct Stop {
  Outcome outcome;
};

// The check's own lack of memory, which says nothing of ringinit's.
struct NoRoomHere {};

Outcome ended(Outcome::Kind kind, std::string text) {
  Outcome o;
  o.kind = kind;
  o.text = std::move(text);
  return o;
}

template <typename Sizing>
void made_here(Sizing sizing) {
  try {
    sizing();
  } catch (const std::bad_alloc&) {
    throw NoRoomHere{};
  }
}

class MemoryFiles : public run::RunFiles {
 public:
  MemoryFiles(const formats::ParameterReading& reading, const model::Parameters& par, const CircleFile* phases,
              const CircleFile* radii)
      : reading_(reading), par_(par), phases_(phases), radii_(radii) {}

  formats::ParameterReading read_parameters(model::Parameters& par) override {
    par = par_;
    return reading_;
  }
  void report_parameter_failure(const model::Parameters&) override {}

  void make_tables(model::ModelState& s, int rowThreads) override {
    made_here([&] {
      model::size_circle_tables(s);
      model::size_row_cosines(s, rowThreads);
    });
  }

  void read_start_phases(model::ModelState& s) override {
    take(phases_, "phase input file", s, [&](std::int64_t I, double v) { s.phi(I, 1) = v; });
  }
  void write_start_phases(const model::ModelState&) override {}

  void read_radii(model::ModelState& s) override {
    take(radii_, "radii file", s, [&](std::int64_t I, double v) { s.R(I) = v; });
  }
  // The first radius is told apart: its fault means nZ - S is negative.
  void radius_formed(const model::ModelState&, std::int64_t I) override {
    if (I == 1) stop_at_fault("the radius of circle 1: nZ - S is negative");
  }
  void radii_formed() override {}

  void report_unbound_circle(const model::ModelState&, const model::UnboundCircle& c) override { unbound_ = c; }
  void write_report_block(const model::ModelState&) override {}
  void write_snapshot(const model::ModelState&) override {}

  void stage_begins(run::Stage stage, model::ModelState& s) override {
    if (stage == run::Stage::Constants) std::feclearexcept(FE_ALL_EXCEPT);
    if (stage == run::Stage::Particles) made_here([&] { model::size_particle_tables(s); });
  }

  void stage_ended(run::Stage stage, const model::ModelState& s) override {
    if (stage < run::Stage::Constants) return;
    std::string where(run::stage_name(stage));
    if (stage == run::Stage::Radii && s.par.iRad != 1) where = "the computed radii";
    if (stage == run::Stage::Balance && unbound_) where += " of circle " + std::to_string(unbound_->J);
    stop_at_fault(where);
  }

 private:
  static void stop_at_fault(const std::string& where) {
    if (const std::optional<recio::RunError> fault = recio::take_raised_fault()) {
      throw Stop{ended(Outcome::Kind::RunTimeError, recio::report_line(*fault) + " (in " + where + ")")};
    }
  }

  // The values of a circle file into the table, or the run-time error its reading ends with.
  template <typename Set>
  static void take(const CircleFile* file, const char* what, const model::ModelState& s, Set set) {
    if (file == nullptr) {
      throw Stop{ended(Outcome::Kind::Unknown, std::string("the name of the ") + what +
                                                   " is blank: it comes from ringinit's command line or the console")};
    }
    if (file->failure) throw *file->failure;
    for (std::int64_t I = 1; I <= s.par.nC; ++I) set(I, file->values[static_cast<std::size_t>(I - 1)]);
  }

  const formats::ParameterReading& reading_;
  const model::Parameters& par_;
  const CircleFile* phases_;
  const CircleFile* radii_;
  std::optional<model::UnboundCircle> unbound_;
};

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

Outcome model_outcome(const formats::ParameterReading& reading, const model::Parameters& par, const CircleFile* phases,
                      const CircleFile* radii) {
  MemoryFiles files(reading, par, phases, radii);
  model::ModelState s;
  try {
    const run::Ending end = run::run(files, s);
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
  } catch (const Stop& stop) {
    return stop.outcome;
  } catch (const recio::RunError& e) {
    return ended(Outcome::Kind::RunTimeError, recio::report_line(e));
  } catch (const run::Refused& e) {
    return ended(Outcome::Kind::Refused, std::string("ringinit refuses the model: ") + e.what());
  } catch (const std::bad_alloc&) {
    // What ringinit ends with on this: its refusal for lack of memory (its estimate of its
    // tables said no). The check's own lack of room is told apart as NoRoomHere.
    return ended(Outcome::Kind::Refused, "ringinit refuses the model: not enough memory for its tables");
  } catch (const NoRoomHere&) {
    return ended(Outcome::Kind::Unknown,
                 "ringinit has the memory for this model, but this check has not the memory to compute it");
  }
  return ended(Outcome::Kind::Unknown, "");
}

}  // namespace ringmodel
