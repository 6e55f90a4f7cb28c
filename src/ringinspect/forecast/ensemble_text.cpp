/*
 * Prints an ensemble's results as plain text for a reader: first how the runs were made, timed and
 * budgeted, then tallies over the runs, some with a robust or not robust mark, and last a table
 * with one row per circle. Everything is read from one const Ensemble and written straight to the
 * stream. Figures that differ between runs go through one formatter, which takes a scale and a
 * function for the number's form, so that times come out in orbits and growth rates in e-folds per
 * orbit.
 */
#include <cstdio>
#include <string>

#include "ringinspect/forecast/text.hpp"
#include "ringinspect/forecast/words.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

// Pads on the right to `width` bytes. Text that fills the column or overflows it still gets one
// space, so neighbouring columns do not run together. The size test comes first because the
// unsigned subtraction would wrap for longer text.
std::string word_left(const std::string& s, std::size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

// "3.7 .. 3.9 (3.8)", or one number where every run agrees; "-" where no run has the figure.
std::string range(const forecast::Spread& s, double scale, std::string (*form)(double)) {
  if (s.count == 0) return "-";
  const std::string low = form(s.low * scale), high = form(s.high * scale), middle = form(s.middle * scale);
  // The printed forms are compared, not the numbers, so runs that differ below the printed digits
  // show as one figure.
  return low == high ? low : low + " .. " + high + " (" + middle + ")";
}

std::string count(double v) { return std::to_string(static_cast<long long>(v)); }

std::string robust(bool yes) { return yes ? "robust" : "not robust: the seed's"; }

}  // namespace

void write_ensemble_text(std::ostream& out, const forecast::Ensemble& e) {
  const forecast::Forecast& f = e.forecast;
  // The snapshot's own run comes on top of the copies: 8 copies make 9 runs. e.runs can be
  // smaller, and the difference is reported below.
  const std::size_t runs = e.options.copies + 1;
  out << "\nensemble: the snapshot and " << e.options.copies << (e.options.copies == 1 ? " copy" : " copies")
      << ", each position and velocity component moved by up to " << short_number(e.options.perturb)
      << " of itself\n          (random seed " << e.options.seed << "); " << runs << " runs, " << e.sideBySide
      << " at a time on " << e.threads << (e.threads == 1 ? " thread" : " threads") << ", in " << short_number(e.seconds)
      << " s";
  if (e.runs < runs) out << "; " << runs - e.runs << " did not run";
  out << "\n          estimated from the start " << duration_text(e.cost.seconds) << " for them all; budget "
      << budget_text(e.cost) << ", shared alike\n";
  std::string kinds;
  // Counts down so that the highest kind is listed first; testing before the decrement lets the
  // unsigned index reach 0 without wrapping.
  for (std::size_t k = e.kinds.size(); k-- > 0;) {
    if (e.kinds[k] == 0) continue;
    kinds += (kinds.empty() ? "" : ", ") + std::string(kind_text(static_cast<forecast::Kind>(k))) + " in " +
             std::to_string(e.kinds[k]);
  }
  out << "  the whole system: " << kinds << " of " << e.runs << " runs: " << robust(e.kind_robust()) << '\n';
  std::string first;
  // Slot 0 counts the runs in which no circle broke up; slot c stands for circle c, numbered from
  // 1.
  for (std::size_t c = 0; c < e.firstBrokenUp.size(); ++c) {
    if (e.firstBrokenUp[c] == 0) continue;
    first += (first.empty() ? "" : ", ") + (c == 0 ? std::string("none") : "circle " + std::to_string(c)) + " in " +
             std::to_string(e.firstBrokenUp[c]);
  }
  out << "  first to break up: " << first << " of " << e.runs << ": " << robust(e.first_robust()) << '\n';
  if (e.whole < e.runs) {
    std::string why;
    // Starts at 1, so runs counted in slot 0 add no reason to the list.
    for (std::size_t s = 1; s < e.stops.size(); ++s) {
      if (e.stops[s] == 0) continue;
      why += (why.empty() ? "" : ", ") + stop_reason(static_cast<forecast::Stop>(s)) + " in " + std::to_string(e.stops[s]);
    }
    out << "  " << e.runs - e.whole << " of " << e.runs << " runs stopped before the end (" << why << "), at "
        << range(e.stoppedAt, 1.0 / f.circle1Period, short_number)
        << " orbits of circle 1:\n  what they became is as of then, every state within the bound\n";
  }
  out
      << "  charges ionised: " << range(e.ionised, 1.0, count) << ": " << robust(e.ionised_robust()) << '\n'
      << "  charges passing within " << short_number(100.0 * forecast::kClosePass)
      << " % of their radius of the central body: " << range(e.closePasses, 1.0, count) << ": "
      << robust(e.close_robust()) << '\n';
  // The heading's spacing repeats the widths used in the rows below (8, 10, 9, 11, a gap of 3,
  // then 39, 29 and 29); change them together.
  out << "  circle   bounded  growing  broken up   broken up after [orbits of circle 1]   growth [e-folds per orbit]"
         "   largest swing                closest [lU]\n";
  for (std::size_t c = 0; c < e.circles.size(); ++c) {
    const forecast::CircleSpread& s = e.circles[c];
    // Growth is a rate per unit of time, so the circle's own period turns it into e-folds per
    // orbit: 0.02 with a period of 5 gives 0.1. The break-up times are divided by circle 1's
    // period instead.
    const double period = f.circles[c].period;
    out << snapshot::padded(std::to_string(c + 1), 8) << snapshot::padded(std::to_string(s.kinds[0]), 10)
        << snapshot::padded(std::to_string(s.kinds[1]), 9) << snapshot::padded(std::to_string(s.kinds[2]), 11) << "   "
        << word_left(range(s.brokenUpAt, 1.0 / f.circle1Period, seeded_number), 39)
        << word_left(range(s.growth, period, short_number), 29)
        << word_left(range(s.swing, 1.0, departure_text), 29) << range(s.closest, 1.0, short_number) << '\n';
  }
}

}  // namespace ringinspect
