/*
 * Prints a forecast as plain text: how it was integrated, a table of each circle's departure, a
 * table of its kind of motion with what the system became, and the linear modes where there is a
 * lone circle to compare with. write_forecast_text at the end sets the order; the other functions
 * each write one block to the same stream and keep no state. In the results negative times and
 * rates mean "did not happen", and circle numbers count from 1 with 0 for none, so each block
 * tests for these before it prints or indexes.
 */
#include "ringinspect/forecast/text.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "forecast/ensemble.hpp"
#include "ringinspect/forecast/words.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {


// Scientific notation with `digits` places after the point: sci(0.00123, 2) is "1.23e-03".
std::string sci(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits, v);
  return buf;
}

// Pads on the right and never cuts: a text longer than its column stays whole and pushes the rest
// of the row along.
std::string left(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string ratio(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// "0.0302 (0.0197)": the time and the orbits of the circle, or "never".
std::string first_time(double t, double period) {
  // A negative time marks a level that was not reached; it must be caught before the division by
  // the period.
  if (t < 0.0) return "never";
  return short_number(t) + " (" + short_number(t / period) + ")";
}

// The texts stand in the order of forecast::kLevels, and `level` must be below 3. A level added
// there needs its text here and a heading in circles().
const char* level_text(std::size_t level) {
  static const char* const kText[] = {"1e-6", "1e-3", "10 %"};
  return kText[level];
}

// The adaptive method reports its smallest and largest step, the fixed one only an upper bound,
// because the step there does not vary with the motion.
void how(std::ostream& out, const forecast::Forecast& f) {
  out << "\nforecast: " << short_number(f.orbits_of_circle1(f.reached)) << " orbits of circle 1 (t = 0 .. "
      << short_number(f.reached) << " tU) in " << f.steps;
  if (f.method == forecast::Method::adaptive) {
    out << " adaptive steps of " << sci(f.smallestStep, 2) << " .. " << sci(f.step, 2) << " tU (order 15),\n";
  } else {
    out << " fixed steps of at most " << sci(f.step, 3) << " tU (order 4),\n";
  }
  out << "          every pair force summed: " << sci(static_cast<double>(f.pairTerms), 2) << " pair terms in "
      << short_number(f.seconds) << " s on " << f.threads << (f.threads == 1 ? " thread, " : " threads, ")
      << snapshot::lanes_name(f.lanes) << "\n"
      << "cost:     estimated from the start " << duration_text(f.cost.seconds) << " here ("
      << sci(static_cast<double>(f.cost.pairTerms), 2) << " pair terms); budget " << budget_text(f.cost) << "\n"
      << "accuracy: energy kept to " << sci(f.energyDrift, 1) << " and angular momentum to "
      << sci(f.angularMomentumDrift, 1) << " of their start values over every step (bound "
      << sci(f.energyBound, 0) << "):\n          the integration's accuracy, not a sign of stability\n"
      << stop_text(f);
}

// The lines of what the system became: at most this wide, continued after this indent.
constexpr std::size_t kLineWidth = 110;
// The length of "becomes: ", so that continued lines start under the text and not under the label.
constexpr std::size_t kIndent = 9;

// The columns of the first times: "1.234e+05 (1.234e+05)" and two blanks.
constexpr std::size_t kTimeWidth = 23;

void circles(std::ostream& out, const forecast::Forecast& f) {
  out << "\n  circle     radius [lU]   radius swing [lU]      departure     height   slip [rad]"
         "   departs by, at t [tU] (orbits of the circle)\n"
      << std::string(88, ' ') << left("1e-6", kTimeWidth) << left("1e-3", kTimeWidth) << "10 %\n";
  for (std::size_t i = 0; i < f.circles.size(); ++i) {
    const forecast::CircleForecast& c = f.circles[i];
    const forecast::CircleRecord& r = c.record;
    // low and high are relative to the start radius: with radius 2, low -0.01 and high 0.02 the
    // swing reads "1.98e+00 .. 2.04e+00".
    out << snapshot::padded(std::to_string(i + 1), 8) << snapshot::padded(sci(c.radius, 6), 16) << "   "
        << left(sci(c.radius * (1.0 + r.low), 2) + " .. " + sci(c.radius * (1.0 + r.high), 2) + "  ", 22)
        << snapshot::padded(sci(r.departure, 2), 9) << snapshot::padded(sci(r.height, 2), 11) << snapshot::padded(sci(r.slip, 2), 13) << "   ";
    for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
      std::string text = first_time(r.first[l], c.period);
      // Two blanks at least between the columns, however long a time.
      out << (l + 1 < forecast::kLevels.size() ? left(text + "  ", kTimeWidth) : text);
    }
    out << '\n';
  }
  out << "  first to depart:";
  for (std::size_t l = 0; l < forecast::kLevels.size(); ++l) {
    // firstToDepart counts circles from 1; 0 means that none reached this level.
    std::size_t j = f.firstToDepart[l];
    out << (l == 0 ? " " : ", ") << "by " << level_text(l) << " "
        << (j == 0 ? std::string("none") : "circle " + std::to_string(j));
  }
  out << '\n';
}

// Both arguments are evaluated before the call, so `text` must be computable even when `has` is
// false. That is why motion() tests linear.modes again before it dereferences it.
std::string or_dash(bool has, const std::string& text) { return has ? text : "-"; }

// Each circle's kind of motion, beside its linear estimate, and what the system became.
void motion(std::ostream& out, const forecast::Forecast& f) {
  out << "\n  circle   kind        largest swing   swing period [tU]   growth [e-folds per orbit]   broken up after\n"
      << std::string(67, ' ') << "measured   linear   [orbits of circle 1]\n";
  for (std::size_t i = 0; i < f.circles.size(); ++i) {
    const forecast::CircleForecast& c = f.circles[i];
    const forecast::CircleMotion& m = c.motion;
    const forecast::ModesOrWhy& linear = c.ceiling.modes;
    std::string broken = "-";
    // For a break-up grown from a seed, ln 10 / growth is the time in which the departure grows
    // tenfold, and so the shift of the break-up for a seed ten times larger or smaller. With a
    // growth of 0.5 /tU and a period of 4 tU that is 4.61 tU, or 1.15 orbits of circle 1.
    if (m.brokenUpAt >= 0.0) {
      broken = m.seeded() ? seeded_number(f.orbits_of_circle1(m.brokenUpAt)) + " (" +
                                seeded_number(std::log(10.0) / m.growth / f.circle1Period) +
                                " per decade of seed)"
                          : short_number(f.orbits_of_circle1(m.brokenUpAt));
    }
    out << snapshot::padded(std::to_string(i + 1), 8) << "   " << left(kind_text(m.kind), 12)
        << left(sci(m.swing, 3), 16) << left(or_dash(m.swingPeriod > 0.0, short_number(m.swingPeriod)), 20)
        << left(or_dash(m.growth > 0.0, short_number(m.growth * c.period)), 11)
        << left(or_dash(linear.modes.has_value(), linear.modes ? short_number(linear.modes->efolds_per_orbit()) : ""), 9)
        << broken << '\n';
  }
  out << "  linear: each circle as a ring about the charge inside it (";
  for (std::size_t i = 0; i < f.circles.size(); ++i) out << (i > 0 ? ", " : "") << short_number(f.circles[i].ceiling.centralCharge);
  out << "); from " << sci(forecast::kRounding, 0) << " to a break-up in ";
  for (std::size_t i = 0; i < f.circles.size(); ++i) {
    const double t = f.circles[i].ceiling.time;
    out << (i > 0 ? ", " : "") << (t >= 0.0 ? seeded_number(f.orbits_of_circle1(t)) : std::string("never"));
  }
  out << " orbits of circle 1";
  if (f.limiting > 0) out << ":\n          circle " << f.limiting << " limits the model";
  out << '\n';

  const forecast::Fate& fate = f.fate;
  // The total is summed over the circles' own counts and is what the ionised charges are compared
  // with.
  std::size_t charges = 0;
  for (const forecast::CircleForecast& c : f.circles) charges += c.charges;
  // The circles that lost charges after the count, as many to a line as fit.
  std::string line = "becomes: " + std::to_string(fate.ionised.size()) + " of " + std::to_string(charges) +
                     (charges == 1 ? " charge" : " charges") + " ionised (outside the rest, leaving it with positive energy)";
  const std::vector<std::string> lost = ionised_by_circle(f);
  for (std::size_t i = 0; i < lost.size(); ++i) {
    const std::string lead = i == 0 ? ": " : "; ";
    // The first entry stays on the "becomes:" line whatever its length. A later one that would
    // take the line past kLineWidth closes it with a semicolon and opens an indented one.
    if (i > 0 && line.size() + lead.size() + lost[i].size() > kLineWidth) {
      out << line << ";\n";
      line = std::string(kIndent, ' ') + lost[i];
    } else {
      line += lead + lost[i];
    }
  }
  bool elided = false;
  // Shortened lists are recognised by the wording ionised_by_circle gives them; if that wording
  // changes, the hint at --json disappears.
  for (const std::string& l : lost) elided = elided || l.find(" more runs") != std::string::npos;
  out << line << (elided ? " (--json lists every one)" : "") << ";\n"
      << std::string(kIndent, ' ') << fate.closePasses << " passed within " << short_number(100.0 * forecast::kClosePass)
      << " % of their circle's radius of the central body";
  if (fate.closestCircle > 0) {
    // The circle number counts from 1, so it is lowered to index the vector, while the particle
    // index counts from 0 and is raised for the reader.
    const forecast::CircleFate& c = fate.circles[fate.closestCircle - 1];
    out << " (closest " << sci(c.closest, 3) << " lU: particle " << c.closestParticle + 1 << " of circle "
        << fate.closestCircle << " at t = " << short_number(c.closestAt) << " tU)";
  }
  out << "; " << fate.bound << " bound\n"
      << "seeded by: the rounding of the snapshot's digits (16 in ringinit's files) and of the integration's "
         "arithmetic,\n          about "
      << sci(forecast::kRounding, 0) << "; a time set by growth moves by ln 10 / rate per decade of seed"
      << " (--ensemble N runs N copies\n          moved by up to " << sci(forecast::kDefaultPerturb, 0)
      << " of each value)\n";
}

// The waves' rows are listed up to this many; beyond, only the summary.
constexpr std::size_t kWaveRows = 16;

// Without a lone circle nothing is printed; with one that has no modes, only the reason. The
// references below are valid only past both returns.
void modes(std::ostream& out, const forecast::Forecast& f) {
  const forecast::ModesOrWhy* lone = f.lone_modes();
  if (lone == nullptr) return;
  if (!lone->modes) {
    out << "\nlinear modes: none: " << no_modes_text(*lone) << '\n';
    return;
  }
  const forecast::RingModes& m = *lone->modes;
  // Rates are divided by this unit, squared frequencies by its square: with a unit of 2 /tU a
  // growth of 3 shows as 1.5 and an omega_k^2 of 8 as 2.
  const double unit = m.rateUnit;
  out << "\nlinear modes of the circle, turning with it, the central body recoiling:\n"
      << "  Omega = " << sci(m.omega, 4) << " /tU (period " << sci(m.period, 4) << " tU); rates in /tU and,\n"
      << "  in brackets, in units of sqrt(q^2 / (m a^3)) = " << sci(unit, 4) << " /tU\n";
  const forecast::WaveGrowth& w = f.waves;
  if (m.waves.size() <= kWaveRows) {
    out << "       k    in-plane growth            out-of-plane omega_k^2        measured growth\n";
    for (const forecast::Wave& wave : m.waves) {
      // The measured rates are indexed by wave number and may be fewer than the linear waves, so
      // the length is tested before the access. A negative rate was not measured and shows as a
      // dash.
      std::string measured = wave.k < w.growth.size() && w.growth[wave.k] >= 0.0 ? sci(w.growth[wave.k], 4) : "-";
      out << snapshot::padded(std::to_string(wave.k), 8) << "    "
          << left(sci(wave.growth, 4) + " (" + short_number(wave.growth / unit) + ")", 27)
          << left(sci(wave.outOfPlane, 4) + " (" + short_number(wave.outOfPlane / (unit * unit)) + ")", 30)
          << measured << '\n';
    }
  }
  const forecast::Wave& fastest = m.waves[m.fastest];
  out << "  largest growth in the plane " << sci(m.growth(), 4) << " /tU (" << short_number(m.growth() / unit)
      << ") at k = " << fastest.k << ": " << short_number(m.efolds_per_orbit()) << " e-folds per orbit;\n"
      << "  a displacement of " << sci(forecast::kRounding, 0) << " (the snapshot's rounding) reaches 1e-3 after "
      << short_number(m.orbits_to_grow(forecast::kRounding, 1e-3)) << " orbits\n";
  const forecast::Wave& softest = m.waves[m.softest];
  // A negative omega_k^2 means exponential growth at the root of its magnitude: -4 /tU^2 gives 2
  // /tU. The sign change under the root is valid only in the unstable branch.
  if (m.stable_out_of_plane()) {
    out << "  out of the plane: stable (smallest omega_k^2 " << sci(softest.outOfPlane, 4) << " /tU^2 at k = "
        << softest.k << ")\n";
  } else {
    out << "  out of the plane: UNSTABLE at k = " << softest.k << " (omega_k^2 " << sci(softest.outOfPlane, 4)
        << " /tU^2: growth " << sci(std::sqrt(-softest.outOfPlane), 4) << " /tU)\n";
  }
  // A leading wave of 0 means that none was measured. The same number indexes w.growth and
  // m.waves, so both must be ordered by wave number.
  if (w.leading > 0) {
    const double measured = w.growth[w.leading];
    out << "  measured by the forecast: wave " << w.leading << " leads, growing at " << sci(measured, 4) << " /tU, "
        << ratio(measured / m.waves[w.leading].growth) << " of its linear rate";
    const std::size_t top = w.fastest();
    if (top != w.leading) {
      out << ";\n  the fastest, wave " << top << ", at " << ratio(w.growth[top] / m.growth()) << " of the largest linear rate";
    }
    out << '\n';
  } else if (!w.growth.empty()) {
    // An empty list of rates means that nothing was measured, and then no line is written at all.
    out << "  measured by the forecast: no wave grew from 1e-10 to 1e-3 in this run\n";
  }
}

}  // namespace

// The verdict is the last line in each case. A forecast that did not run skips the blocks and
// gives its verdict alone; an ensemble without finished runs gives only its own verdict line; one
// with runs adds its text and sets the snapshot's verdict before its own.
void write_forecast_text(std::ostream& out, const forecast::Forecast& f, const forecast::Ensemble* e) {
  if (f.ran) {
    how(out, f);
    circles(out, f);
    motion(out, f);
    modes(out, f);
  }
  if (e != nullptr && e->runs > 0) {
    write_ensemble_text(out, *e);
    // Drops the label up to the first colon and blank, so "forecast: bounded ..." goes on as
    // "bounded ..." after the new lead; verdict_text must keep that form.
    const std::string verdict = verdict_text(f);
    out << "\nthe snapshot as it stands: " << verdict.substr(verdict.find(": ") + 2) << '\n'
        << ensemble_verdict_text(*e) << '\n';
    return;
  }
  out << '\n' << (e != nullptr ? ensemble_verdict_text(*e) : verdict_text(f)) << '\n';
}

}  // namespace ringinspect
