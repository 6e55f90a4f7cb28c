#pragma once
// Design of a ring model that lasts: radii (the gaps) and start phases chosen so that the time
// until the first circle breaks up (departs from its start by 10 %) is as long as the charges
// allow, every circle bound at the start with a margin. Pure computation: no printing and no
// files; progress and a stop through callbacks.
//
// Two mechanisms end a ring model. Circles turning at different rates see each other's charges
// move, so the pulls balanced at t = 0 change at once and the circles swing (forcing.hpp): wider
// gaps weaken this, and start phases at which each circle's pull from its neighbours passes its
// mean (a quarter of a charge spacing, pi / (2 n), between neighbours of n charges) take away the
// shift of the radius it would swing about. And every ring of n >= 2 point charges is unstable
// in its plane: a circle's linear ceiling, the time its ring modes about the charge inside it
// take to grow from the rounding of the snapshot to a break-up, which no choice of gaps lifts
// (only more charge inside it, or fewer charges on it). The innermost circle, about the whole
// nucleus, usually has the shortest ceiling.
//
// How the design is found. What is cheap comes first:
//  - the tight design: the radii designer's smallest bound gaps (radii_design.hpp);
//  - the ceilings of every circle at those radii, and the horizon of the design (the forecast's
//    length): a little beyond the shortest;
//  - for a swing target S, the gaps are widened from the tight ones, circle by circle, until
//    the estimated swing (forcing.hpp) of every circle over the horizon stays within S and no
//    circle's ceiling falls below the limiting one; then the start phases are chosen that keep
//    the largest swing smallest, the gaps narrowed again as far as that allows (never below the
//    tight ones), and the phases chosen once more. A phase pattern of ringinit (alternate, zero)
//    is taken instead where it does as well;
//  - the default S is a quarter of the forecast's verdict level 1e-3: then the departures the
//    verdict counts come from the rings' own instability, not from the circles' pull on each
//    other.
// Then the forecast confirms: the designs for S and S / 4 and the tight design (its alternating
// phases, as ringmodel radii leaves them) are integrated side by side on every core, and the
// design kept is that for S unless the wider one lasts clearly longer (by 10 % to the break-up
// or to the 1e-3 departure). Each forecast has the forecast's budget (options.hpp): one that has
// spent it (the tight design's, as a rule, following its charges' close passes after it broke up)
// stops there and says so, and is compared over the time it reached. Each circle's figures are
// those of the design kept.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/spelled.hpp"
#include "forecast/forecast.hpp"
#include "model/ring_model.hpp"

namespace design {

struct PersistenceRequest {
  // The circles (counts, charges, masses), the nucleus and the units; their radii and start
  // phases are what the design chooses.
  model::RingModel model;
  double margin = 0.01;   // the least net pull qZ - As of every circle at the start
  double swing = 2.5e-4;  // the largest swing of a circle's radius the estimate allows
  double orbits = 0.0;    // the forecast's length in orbits of circle 1; 0: kHorizon x the shortest ceiling
  bool confirm = true;    // integrate the candidates with the forecast
  double budgetSeconds = forecast::kBudgetSeconds;  // each forecast's budget is at most this time here
  bool unlimited = false;                          // no budget: every forecast to the horizon, however long
  unsigned threads = 0;                        // 0: every core this process may run on
  cli::Spelled spelled = cli::as_typed;        // how the refusals name the options
};

// The horizon when none is asked for: this many times the shortest ceiling (rounded up to a tenth
// of an orbit of circle 1), and this many orbits of circle 1 when no circle has one.
inline constexpr double kHorizon = 1.25;
inline constexpr double kHorizonWithoutCeiling = 20.0;

// What the forecast found of one circle of a design, in orbits of circle 1; -1: not within the
// forecast.
struct CircleDepartures {
  double departs = -1.0;   // by 1e-3
  double breaksUp = -1.0;  // by 10 %
  double departure = 0.0;  // the largest departure of the run, relative to the radius
};

struct DesignedRing {
  double R = 0.0;               // radius in R0, as the radii file gives it back
  double ratio = 0.0;           // R(I) / R(I-1); 0 for circle 1
  double phase = 0.0;           // start phase [rad], as the phase file gives it back
  double margin = 0.0;          // qZ - As at the start (nZ - As for ringinit's circles)
  double swing = 0.0;           // the estimated swing over the horizon, relative to the radius
  double inside = 0.0;          // the charge inside the circle: the nucleus and the circles within [e]
  double efolds = 0.0;          // the ring's largest growth, in e-folds per orbit of its own; 0: none
  double ceiling = -1.0;        // orbits of circle 1 to grow from the rounding to a break-up; -1: none
  CircleDepartures departures;  // in the forecast of the design
};

// One design the forecast integrated.
struct Candidate {
  std::string what;  // "tight", "swing 0.00025", ...
  std::vector<double> R, phases;
  std::vector<CircleDepartures> circles;
  double departs = -1.0, breaksUp = -1.0;   // the first circle's, orbits of circle 1; -1: none
  double reached = 0.0;                     // orbits of circle 1 followed: the horizon, or where it stopped
  std::size_t departing = 0, breaking = 0;  // which circle (from 1); 0: none
  // The forecast itself (without its departure envelopes): each circle's kind of motion and
  // linear ceiling, the verdict, what the system became.
  forecast::Forecast forecast;
  double span() const { return R.back() / R.front(); }
};

// What would lift the limiting ceiling, in orbits of the limiting circle's own: its ring as it
// is, about twice the charge inside it, and with half its charges (when it has at least four).
struct Lift {
  double own = -1.0;
  double doubledCharge = -1.0;  // -1: none grows, or not worked out
  double halfCharges = -1.0;
};

struct PersistenceDesign {
  std::vector<DesignedRing> circles;
  // The start phases as ringinit's pattern (iPhs: 0 alternate, 1 zero), or from a phase file.
  std::optional<std::int32_t> pattern;
  double swing = 0.0;        // the swing target of the design kept
  double horizon = 0.0;      // orbits of circle 1 the estimate and the forecasts took
  std::size_t limiting = 0;  // the circle (from 1) of the shortest ceiling; 0: none has one
  Lift lift;
  bool confirmed = false;             // the forecast ran
  Candidate design;                   // the design kept, as forecast (when confirmed)
  Candidate tight;                    // the tight design, as forecast (when confirmed)
  std::vector<Candidate> candidates;  // every design forecast
  double seconds = 0.0;               // the forecasts' wall time
};

// Why there is no design.
struct NoDesign {
  enum class Reason {
    refused,  // the designer does not take these circles (message)
    unbound,  // no radii bind them with the margin (message, in the words of ringmodel radii)
    notRun,   // a forecast could not run (message)
    stopped,  // Callbacks::stop ended it
  };
  Reason reason = Reason::refused;
  std::string message;
};

using PersistenceOutcome = std::variant<PersistenceDesign, NoDesign>;

struct PersistenceProgress {
  enum class Stage { tight, searching, forecasting };
  Stage stage = Stage::tight;
  std::uint64_t done = 0, total = 0;  // searching: designs searched; forecasting: millionths of every forecast
};

struct PersistenceCallbacks {
  std::function<void(const PersistenceProgress&)> progress = {};
  std::function<bool()> stop = {};  // asked now and then; true ends the design (NoDesign::stopped)
};

PersistenceOutcome design_for_persistence(const PersistenceRequest& request,
                                          const PersistenceCallbacks& callbacks = {});

}  // namespace design
