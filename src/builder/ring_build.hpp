#pragma once
// A ring model built whole: its radii by the rule asked for, its balance, the particle set in
// the centre-of-mass frame as ringinit makes it, and the figures users ask of such a model in
// physical units: radii, periods, speeds, the total energy, and for each circle the removal
// energy of one of its charges with every other particle frozen and the ionisation energy of
// the model (the ion without that charge, the rest balanced anew). Pure computation: no
// printing and no files.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/spelled.hpp"
#include "model/ring_model.hpp"
#include "model/state.hpp"

namespace builder {

// The constants the figures are given in, apart from the model's own units: the electronvolt
// and the reduced Planck constant of the SI, the Bohr radius of CODATA 2018.
namespace si {
inline constexpr double kElectronVolt = 1.602176634e-19;      // J
inline constexpr double kHbar = 1.054571817e-34;               // J s
inline constexpr double kBohrRadius = 5.29177210903e-11;      // m
}  // namespace si

enum class RadiiRule {
  given,     // as the circles hold them (R0)
  computed,  // ringinit's: R(1) = (qZ - S)^third of circle 1's own charges, R(I) = I dR R(1)
  bohr,      // Bohr's: the angular momentum of each charge is its circle's quantum number times hbar
  design,    // the radii designer's: the smallest gaps at which every circle keeps a margin
};

enum class Balance {
  first_charge,  // the pull on the first charge of each circle, as ringinit balances it
  averaged,      // the pull of the other circles averaged over their relative phase
};

struct BuildRequest {
  model::RingModel model;
  RadiiRule radii = RadiiRule::computed;
  std::vector<std::int32_t> quantum;  // bohr: each circle's quantum number (1 when not given)
  double margin = 0.01;               // design: the least net pull of every circle
  Balance balance = Balance::first_charge;
  // The energies take the pair sums of the model and of an ion per circle: above this many
  // pair terms in all they are left out (a fraction of a second per 1e8 on one core).
  double mostPairTerms = 4e9;
  // How the refusals name the options (ringmodel build's, or Python's keywords).
  cli::Spelled spelled = cli::as_typed;
};

struct CircleFigures {
  std::int32_t charges = 0;
  double charge = 0.0, mass = 0.0;  // of each charge: elementary charges, kg
  double R = 0.0;                   // radius in R0
  double metres = 0.0;
  double period = 0.0;  // s
  double speed = 0.0;   // m/s
  double netPull = 0.0;  // qZ - As
  double removal = 0.0;     // eV: one charge to infinity, every other particle held in place
  double ionisation = 0.0;  // eV: E(ion without one charge, balanced anew) - E(model)
  bool ionBound = true;     // whether that ion binds (else no ionisation energy)
};

struct BuiltModel {
  model::ModelState state;  // balanced, its particles centred: ready for the snapshot
  std::vector<CircleFigures> circles;
  bool energies = false;      // the energies were formed (see mostPairTerms)
  double kinetic = 0.0;       // eV
  double potential = 0.0;     // eV
  double total = 0.0;         // eV: kinetic + potential, negative when bound
  int bohrSteps = 0;          // bohr: the steps the radii took to settle
};

// Why no model was built.
struct NotBuilt {
  enum class Reason {
    unbound,       // a circle the centre cannot hold (circle, netPull, R)
    bohr_unsettled,  // Bohr's radii did not settle (circle)
    no_design,     // the radii designer found no radii (message)
  };
  Reason reason = Reason::unbound;
  std::int64_t circle = 0;
  double netPull = 0.0;
  double R = 0.0;
  std::string message;
};

using BuildOutcome = std::variant<BuiltModel, NotBuilt>;

// The model of `request`: every count at least 1, the nucleus charge positive, the radii (when
// given) positive, finite and apart.
BuildOutcome build_ring_model(const BuildRequest& request);

}  // namespace builder
