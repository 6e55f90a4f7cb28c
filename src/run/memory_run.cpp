// ringinit's stages run here with the arithmetic traps off, and the exception flags are looked
// at as each stage ends: a flag that ringinit's traps would have caught ends the run there, so
// the first stage that raised one is where ringinit's run would end. The tables are made as the
// stages need them: whether ringinit can hold them is decided by its own estimate, and a run
// that never reaches the particles needs no room for their tables.
#include "run/memory_run.hpp"

#include <cfenv>
#include <new>

#include "model/tables.hpp"
#include "recio/fptraps.hpp"

namespace run {

namespace {

template <typename Sizing>
void made_here(Sizing sizing) {
  try {
    sizing();
  } catch (const std::bad_alloc&) {
    throw NoRoomHere{};
  }
}

class MemoryFiles : public RunFiles {
 public:
  MemoryFiles(const formats::ParameterReading& reading, const model::Parameters& par, const CircleValues* phases,
              const CircleValues* radii)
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

  void stage_begins(Stage stage, model::ModelState& s) override {
    if (stage == Stage::Constants) std::feclearexcept(FE_ALL_EXCEPT);
    if (stage == Stage::Particles) made_here([&] { model::size_particle_tables(s); });
  }

  void stage_ended(Stage stage, const model::ModelState& s) override {
    if (stage < Stage::Constants) return;
    std::string where(stage_name(stage));
    if (stage == Stage::Radii && s.par.iRad != 1) where = "the computed radii";
    if (stage == Stage::Balance && unbound_) where += " of circle " + std::to_string(unbound_->J);
    stop_at_fault(where);
  }

 private:
  static void stop_at_fault(const std::string& where) {
    if (const std::optional<recio::RunError> fault = recio::take_raised_fault()) throw StoppedAtFault{*fault, where};
  }

  // The values of a circle file into the table, or the run-time error its reading ends with.
  template <typename Set>
  static void take(const CircleValues* file, const char* what, const model::ModelState& s, Set set) {
    if (file == nullptr) throw ValuesNotGiven{what};
    if (file->failure) throw *file->failure;
    for (std::int64_t I = 1; I <= s.par.nC; ++I) set(I, file->values[static_cast<std::size_t>(I - 1)]);
  }

  const formats::ParameterReading& reading_;
  const model::Parameters& par_;
  const CircleValues* phases_;
  const CircleValues* radii_;
  std::optional<model::UnboundCircle> unbound_;
};

}  // namespace

Ending run_in_memory(const formats::ParameterReading& reading, const model::Parameters& par, const CircleValues* phases,
                     const CircleValues* radii, model::ModelState& s, const model::Evaluation& evaluation) {
  MemoryFiles files(reading, par, phases, radii);
  return run(files, s, evaluation);
}

}  // namespace run
