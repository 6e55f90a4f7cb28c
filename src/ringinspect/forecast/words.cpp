/*
 * Turns the numbers and enum values of a forecast or an ensemble into short English. Small
 * formatters at the top fix how a number, a duration and a count of orbits read, and the sentences
 * below are built from them, so a change to one formatter shows in many texts. The two verdicts
 * and the stop texts divide times by circle 1's period through orbits_of_circle1. Circles and
 * particles are numbered from 1 in the words but held from 0 in most vectors, and a circle number
 * of 0 means none. Functions that have nothing to say return an empty string, which callers append
 * or test.
 */
#include "ringinspect/forecast/words.hpp"

#include <cmath>
#include <cstdio>

namespace ringinspect {

// The %g form rounds to four significant digits and drops trailing zeros, so 10.0 reads "10" and
// 123456 reads "1.235e+05". Other functions here compare these texts rather than the doubles, so a
// change of format also changes when two values count as alike.
std::string short_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

// From 10 s upwards the time is rounded up, so a duration is not understated. Minutes are whole;
// hours and days go up to the next tenth, 360 s being a tenth of an hour and 8640 s a tenth of a
// day. So 121 s reads "3 minutes", 7300 s gives 20.3 tenths, rounded to 21, and reads "2.1 hours",
// and 200000 s reads "2.4 days".
std::string duration_text(double seconds) {
  if (seconds < 10.0) return seeded_number(seconds) + " s";
  if (seconds < 120.0) return short_number(std::ceil(seconds)) + " s";
  if (seconds < 7200.0) return short_number(std::ceil(seconds / 60.0)) + " minutes";
  if (seconds < 2.0 * 86400.0) return short_number(std::ceil(seconds / 360.0) / 10.0) + " hours";
  return short_number(std::ceil(seconds / 8640.0) / 10.0) + " days";
}

std::string seeded_number(double v) {
  char buf[32];
  // From 100 on, %.2g would switch to an exponent and write 256 as "2.6e+02", so the value is
  // rounded by hand and printed as a whole number. The upper bound keeps the digits well within
  // the buffer; NaN and infinity fail this test and go to %.2g.
  if (std::fabs(v) >= 100.0 && std::fabs(v) < 1e15) {
    // The unit is the place of the second significant digit. For 256 the logarithm is 2.4, its
    // floor 2, and the unit 10; 25.6 rounds to 26 and gives "260".
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 1.0);
    std::snprintf(buf, sizeof buf, "%.0f", std::round(v / unit) * unit);
  } else {
    std::snprintf(buf, sizeof buf, "%.2g", v);
  }
  return buf;
}

std::string departure_text(double v) {
  // Zero, negative and non-finite values have no power of ten worth splitting off, and values from
  // 0.1 up to 10 read well without one. Writing the first test as !(v > 0.0) catches NaN too.
  if (!(v > 0.0) || !std::isfinite(v) || (v >= 0.1 && v < 10.0)) return short_number(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3e", v);  // "1.088e-03"
  const std::string text = buf;
  const std::size_t e = text.find('e');
  // The mantissa always has a point here, so the loop that strips zeros stops there at the latest.
  // 0.05 prints as "5.000e-02", is cut to "5." and then to "5", and comes out as "5e-2".
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  // Going through stoi drops the plus sign and the leading zero of the exponent: "-03" becomes
  // "-3" and "+01" becomes "1".
  return mantissa + "e" + std::to_string(std::stoi(text.substr(e + 1)));
}

// The choice of word goes by the text, not the value, so 1.00001 shown as "1" still reads "1
// orbit".
std::string orbits_text(const std::string& number) { return number + (number == "1" ? " orbit" : " orbits"); }

const char* kind_text(forecast::Kind k) {
  switch (k) {
    case forecast::Kind::bounded: return "bounded";
    case forecast::Kind::growing: return "growing";
    case forecast::Kind::brokenUp: return "broken up";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new kind is added without its word.
  return "";
}

namespace {

// Starts with the semicolon because it is appended to a finished clause.
std::string charges_ionised(std::size_t n) {
  return "; " + std::to_string(n) + (n == 1 ? " charge" : " charges") + " ionised";
}

// "3.7 .. 3.9", or one number where the low and the high read alike.
std::string from_to(const std::string& low, const std::string& high) { return low == high ? low : low + " .. " + high; }

}  // namespace

namespace {

// The verdict without where the run stopped.
std::string kind_verdict(const forecast::Forecast& f) {
  using forecast::Kind;
  const std::string over = " over " + orbits_text(short_number(f.orbits_of_circle1(f.reached))) + " of circle 1";
  std::string ceiling;
  // The limiting circle is a number from 1, hence the index one lower; 0 means no circle sets a
  // ceiling and the clause stays empty. The ceiling is a time, shown in orbits of circle 1
  // whichever circle it belongs to.
  if (f.limiting > 0) {
    ceiling = "; linear ceiling " +
              orbits_text(seeded_number(f.orbits_of_circle1(f.circles[f.limiting - 1].ceiling.time))) +
              " of circle 1 (circle " + std::to_string(f.limiting) + ")";
  }
  // With no circle to name there is no swing or growth to quote, and this return also keeps
  // kindCircle - 1 from wrapping around below.
  if (f.kindCircle == 0) return "forecast: bounded" + over + ceiling;
  const std::string circle = "circle " + std::to_string(f.kindCircle);
  const forecast::CircleForecast& c = f.circles[f.kindCircle - 1];
  const forecast::CircleMotion& m = c.motion;
  switch (f.kind) {
    case Kind::bounded:
      return "forecast: bounded" + over + ": largest swing " + departure_text(m.swing) + " (" + circle + ")" + ceiling;
    case Kind::growing: {
      // The growth rate is per unit of time, so multiplying by the circle's own period gives
      // e-folds per orbit: a rate of 0.05 and a period of 20 give 1. The linear figure after it is
      // in the same measure, so the two can be compared directly.
      std::string text = "forecast: growing" + over + ": " + circle + " by " + short_number(m.growth * c.period) +
                         " e-folds per orbit of its own";
      if (c.ceiling.modes.modes) text += " (linear " + short_number(c.ceiling.modes.modes->efolds_per_orbit()) + ")";
      return text + ceiling;
    }
    case Kind::brokenUp: {
      std::string text = "forecast: broken up: " + circle + " by 10 % after ";
      // A break-up that grew from a seed depends on the size of that seed, so its time is given in
      // two digits together with its sensitivity. Growing tenfold takes ln 10 / growth; with a
      // growth of 0.1 and a circle 1 period of 5 that is 23.03 / 5, or "4.6 per decade of seed".
      // Any other break-up gets four digits.
      if (m.seeded()) {
        text += orbits_text(seeded_number(f.orbits_of_circle1(m.brokenUpAt))) + " of circle 1 (" +
                seeded_number(std::log(10.0) / m.growth / f.circle1Period) + " per decade of seed)";
      } else {
        text += orbits_text(short_number(f.orbits_of_circle1(m.brokenUpAt))) + " of circle 1";
      }
      // What the system became by the end of the run: every state of it within the bound.
      if (!f.fate.ionised.empty()) text += charges_ionised(f.fate.ionised.size());
      return text;
    }
  }
  return "";
}

// "; stopped after 2.4 of 10 orbits: its budget was spent", or nothing for a run to its end.
std::string stop_clause(const forecast::Forecast& f) {
  if (f.stop == forecast::Stop::none) return "";
  const double reached = f.orbits_of_circle1(f.reached), until = f.orbits_of_circle1(f.until);
  // As many digits as tell the time reached from the end asked for.
  std::string at = short_number(reached);
  // A run stopped at 9.9996 of 10 orbits would read "10 of 10" in four digits. Digits are added
  // until the texts differ, here at five with "9.9996", and twelve is the limit so that equal
  // times cannot loop for ever.
  for (int digits = 5; at == short_number(until) && digits <= 12; ++digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*g", digits, reached);
    at = buf;
  }
  return "; stopped after " + at + " of " + orbits_text(short_number(until)) + ": " + stop_reason(f.stop);
}

}  // namespace

std::string verdict_text(const forecast::Forecast& f) {
  // A forecast that did not run has no motion to describe, so the reason is given before
  // kind_verdict looks at the circles.
  if (!f.ran) return "forecast: not run: " + not_run_text(f);
  return kind_verdict(f) + stop_clause(f);
}

std::string ensemble_verdict_text(const forecast::Ensemble& e) {
  using forecast::Kind;
  // Without runs there are no counts or spreads to quote, so the single forecast's own verdict
  // stands in.
  if (e.runs == 0) return verdict_text(e.forecast);
  const Kind kind = e.worst();
  // The value of the kind doubles as the index into the counts, so the enum's order and the array
  // must stay in step.
  const auto at = static_cast<std::size_t>(kind);
  std::string text = std::string("forecast: ") + kind_text(kind) + " in " + std::to_string(e.kinds[at]) + " of " +
                     std::to_string(e.runs) + " runs";
  std::string others;
  // Counts down from the last kind; testing k before decrementing it lets the unsigned index stop
  // cleanly after 0. Kinds that no run showed are skipped. With 7 of 10 runs broken up and 3
  // bounded, the text gains " (bounded in 3)".
  for (std::size_t k = e.kinds.size(); k-- > 0;) {
    if (k == at || e.kinds[k] == 0) continue;
    others += (others.empty() ? " (" : ", ") + std::string(kind_text(static_cast<Kind>(k))) + " in " +
              std::to_string(e.kinds[k]);
  }
  if (!others.empty()) text += others + ")";
  const forecast::Forecast& f = e.forecast;
  if (kind == Kind::brokenUp) {
    // This is a circle number from 1: firstBrokenUp is indexed by the number itself, while the
    // circles vector needs one less. Mixing up the two would name one circle and quote another.
    const std::size_t first = e.most_often_first();
    const forecast::Spread& when = e.circles[first - 1].brokenUpAt;
    text += ": circle " + std::to_string(first) + " first in " + std::to_string(e.firstBrokenUp[first]) +
            ", by 10 % after " +
            orbits_text(from_to(seeded_number(f.orbits_of_circle1(when.low)), seeded_number(f.orbits_of_circle1(when.high)))) +
            " of circle 1";
    // The spread holds doubles, so its ends are cast to whole numbers before printing, and equal
    // ends collapse to one number. Nothing is said when even the highest run lost no charge.
    if (e.ionised.high > 0.0) {
      text += "; " + from_to(std::to_string(static_cast<std::size_t>(e.ionised.low)),
                             std::to_string(static_cast<std::size_t>(e.ionised.high))) +
              " charges ionised";
    }
  } else if (kind == Kind::growing) {
    text += " over " + orbits_text(short_number(f.orbits_of_circle1(f.reached))) + " of circle 1";
    const std::size_t c = e.fastest_growing();
    const forecast::Spread& g = e.circles[c - 1].growth;
    // The period comes from the single forecast and scales both ends of the spread, so the range
    // shows how the growth rates differ and not how the periods do.
    const double period = f.circles[c - 1].period;
    text += ": circle " + std::to_string(c) + " by " + from_to(short_number(g.low * period), short_number(g.high * period)) +
            " e-folds per orbit of its own";
  } else {
    text += " over " + orbits_text(short_number(f.orbits_of_circle1(f.reached))) + " of circle 1";
    const std::size_t c = e.widest_swinging();
    const forecast::Spread& s = e.circles[c - 1].swing;
    text += ": largest swing " + from_to(departure_text(s.low), departure_text(s.high)) + " (circle " +
            std::to_string(c) + ")";
  }
  // Where runs stopped before the end, and how far they came.
  if (e.whole < e.runs) {
    // The spread of stopping times is quoted only when fewer runs came to their end than were
    // made, so it is not read for an ensemble that ran through.
    const forecast::Spread& stopped = e.stoppedAt;
    text += "; " + std::to_string(e.runs - e.whole) + " of " + std::to_string(e.runs) + " runs stopped after " +
            from_to(short_number(f.orbits_of_circle1(stopped.low)), short_number(f.orbits_of_circle1(stopped.high))) + " of " +
            orbits_text(short_number(f.orbits_of_circle1(f.until)));
  }
  return text;
}

std::vector<std::string> ionised_by_circle(const forecast::Forecast& f) {
  std::vector<std::string> out;
  for (std::size_t c = 0; c < f.fate.circles.size(); ++c) {
    const std::vector<std::size_t>& leaving = f.fate.circles[c].ionised;
    if (leaving.empty()) continue;
    // Runs of consecutive particles, numbered from 1.
    std::vector<std::string> runs;
    // Each pass takes the longest stretch in which every index is one more than the last, then
    // goes on after it. Indices 101 to 200 become "102-201", and a lone index 4 becomes "5". The
    // list has to be in ascending order for neighbours to be joined.
    for (std::size_t i = 0; i < leaving.size();) {
      std::size_t j = i;
      while (j + 1 < leaving.size() && leaving[j + 1] == leaving[j] + 1) ++j;
      runs.push_back(std::to_string(leaving[i] + 1) + (j > i ? "-" + std::to_string(leaving[j] + 1) : ""));
      i = j + 1;
    }
    // The fate may list more circles than the forecast does; the number that left then serves as
    // the total, instead of reading past the end.
    const std::size_t charges = c < f.circles.size() ? f.circles[c].charges : leaving.size();
    std::string text = "circle " + std::to_string(c + 1) + ": " + std::to_string(leaving.size()) + " of " +
                       std::to_string(charges) + (leaving.size() == 1 ? ", particle " : ", particles ");
    // Above the limit one range fewer is shown, so the remainder is at least two and "more runs"
    // is always a true plural. Six ranges are all listed; seven give five "and 2 more runs".
    const std::size_t shown = runs.size() > kIonisedRanges ? kIonisedRanges - 1 : runs.size();
    for (std::size_t r = 0; r < shown; ++r) text += (r > 0 ? ", " : "") + runs[r];
    if (shown < runs.size()) text += " and " + std::to_string(runs.size() - shown) + " more runs";
    out.push_back(std::move(text));
  }
  return out;
}

std::string not_run_text(const forecast::Forecast& f) {
  using forecast::NotRun;
  // The cases return bare clauses without a capital or full stop, since verdict_text puts them
  // after "not run: ".
  switch (f.notRun) {
    case NotRun::notFinite:
      return "the snapshot holds values that are not finite numbers or too large to work with";
    case NotRun::outOfRange:
      return "the snapshot's distances or masses lie beyond what the integration can take in doubles "
             "(see the check's warning)";
    case NotRun::noCircle:
      return "the snapshot has no circle of charges to follow";
    case NotRun::noneTurns:
      return "no circle turns: none has a finite period";
    case NotRun::circle1Still:
      return "circle 1 does not turn, so its orbits cannot measure the forecast: give its length in tU";
    case NotRun::noLength:
      return "the run has no length";
    case NotRun::tooManySteps:
      return "it would take more than " + short_number(forecast::kMostSteps) + " steps";
    case NotRun::tooManySamples:
      return "it would take more than " + short_number(forecast::kMostSteps) + " samples";
    case NotRun::none:
      break;
  }
  return "";
}

std::string no_modes_text(const forecast::ModesOrWhy& m) {
  using forecast::NoModes;
  switch (m.why) {
    case NoModes::twoBody:
      return "a single charge and the body make a two-body orbit: it has no ring modes";
    case NoModes::tooManyCharges:
      return "more than " + std::to_string(forecast::kModesLimit) + " charges on the circle";
    case NoModes::massless:
      return "the charges have no mass, no charge or no radius";
    case NoModes::notBound:
      return "the circle is not bound: the other charges push harder than the body pulls";
    case NoModes::beyondRange:
      return "the circle's rates are beyond the range of double precision";
    case NoModes::eigenproblem:
      // A positive info from zgeev means that its QR iteration did not find all the eigenvalues.
      // The wave number and the raw info are kept in the text so that the failing block can be
      // found again.
      return "the eigenvalues of the in-plane block of wave k = " + std::to_string(m.k) +
             (m.info > 0 ? " did not converge" : " could not be sought: it holds a NaN") + " (LAPACK zgeev info " +
             std::to_string(m.info) + ")";
    case NoModes::notOneCircle:
      return "the snapshot is not one circle of charges";
    case NoModes::unequalCharges:
      return "the charges of the circle differ in mass or charge";
    case NoModes::none:
      break;
  }
  return "";
}

const char* method_name(forecast::Method m) { return m == forecast::Method::fixed ? "fixed" : "adaptive"; }

// These are fixed tokens for programs to match, unlike the sentences of stop_reason, so rewording
// one breaks its readers.
const char* stop_name(forecast::Stop s) {
  using forecast::Stop;
  switch (s) {
    case Stop::energy:
      return "energy";
    case Stop::notFinite:
      return "notFinite";
    case Stop::meeting:
      return "meeting";
    case Stop::asked:
      return "interrupted";
    case Stop::budget:
      return "budget";
    case Stop::none:
      break;
  }
  return "none";
}

std::string stop_reason(forecast::Stop s) {
  using forecast::Stop;
  switch (s) {
    case Stop::energy:
      return "a step let the energy drift beyond the bound";
    case Stop::notFinite:
      return "the positions stopped being numbers";
    case Stop::meeting:
      return "charges met";
    case Stop::asked:
      return "interrupted";
    case Stop::budget:
      return "its budget was spent";
    case Stop::none:
      break;
  }
  return "";
}

// The work in pair terms is the budget itself; the seconds are that work converted for this
// machine, which is why they are given as "about".
std::string budget_text(const forecast::Cost& c) {
  using forecast::Budget;
  const std::string work = short_number(static_cast<double>(c.budget)) + " pair terms";
  const std::string seconds = duration_text(c.budget_seconds());
  switch (c.budgetBy) {
    case Budget::estimate:
      return work + ", twice the estimate (about " + seconds + " here)";
    case Budget::time:
      return work + ", what this machine sums in about " + seconds;
    case Budget::given:
      return work + ", as given (an ensemble gives each of its runs the same; about " + seconds + " here)";
    case Budget::none:
      break;
  }
  return "none";
}

std::string estimate_words(const forecast::Cost& c) {
  const std::string about = "about " + duration_text(c.seconds);
  // Without a budget there is no upper bound to promise, so the text warns of a longer run
  // instead.
  if (c.budgetBy == forecast::Budget::none) return about + ", longer after a break-up";
  return about + ", at most " + duration_text(c.budget_seconds());
}

std::string beyond_budget_note(const forecast::Cost& c) {
  // The note is for a budget set by time, and only where the estimate exceeds it. The negated
  // comparison also keeps quiet when either figure is NaN.
  if (c.budgetBy != forecast::Budget::time || !(c.seconds > c.budget_seconds())) return "";
  return "the forecast would take about " + duration_text(c.seconds) + " here (" +
         short_number(static_cast<double>(c.pairTerms)) +
         " pair terms, as its circles start), beyond its budget: it stops after about " +
         duration_text(c.budget_seconds()) + " and says how far it came (--long follows it to the end)";
}

std::string stop_text(const forecast::Forecast& f) {
  using forecast::Stop;
  char drift[32];
  std::snprintf(drift, sizeof drift, "%.2e", f.stopDrift);
  // stopAt is the end of the step at which the run stopped. It can lie beyond reached, the time up
  // to which results hold, and the energy case below quotes both.
  const std::string at = "t = " + short_number(f.stopAt) + " tU (" + short_number(f.orbits_of_circle1(f.stopAt)) +
                         " orbits of circle 1)";
  switch (f.stop) {
    case Stop::energy:
      return "stopped:  in the step to " + at + " the energy drifted by " + drift + ", beyond the bound;\n" +
             (f.method == forecast::Method::adaptive
                  ? std::string("          the adaptive step could not hold it.")
                  : std::string("          charges passed closer than the fixed step can follow\n"
                                "          (--integrator adaptive follows them).")) +
             " Everything above is up to t = " + short_number(f.reached) + " tU, within the bound.\n";
    case Stop::notFinite:
      return "stopped:  at " + at + " the positions stopped being numbers (charges fell onto each other)\n";
    case Stop::meeting:
      return "stopped:  at " + at + " the step fell below 1e-12 of the shortest circle period: charges met\n";
    case Stop::asked:
      return "stopped:  interrupted at " + at + "\n";
    case Stop::budget: {
      std::string text = "stopped:  after the step to " + at + " it had spent its budget,\n          " +
                         budget_text(f.cost) + ".";
      // Close passes are mentioned only when the smallest step fell below a hundredth of the
      // largest: with a largest step of 0.01, 5e-5 is reported and 5e-4 is not.
      if (f.method == forecast::Method::adaptive && f.smallestStep < 1e-2 * f.step) {
        text += "\n          Its steps had shortened to " + short_number(f.smallestStep) + " tU (at most " +
                short_number(f.step) + "): charges passing close.";
      }
      const double orbits = f.orbits_of_circle1(f.until);
      return text + "\n          Following on to " + orbits_text(short_number(orbits)) +
             " would take about " + duration_text(f.restSeconds) +
             " more here, at the rate of its last stretch;\n          --long follows it to the end, --budget SECONDS "
             "further.\n";
    }
    case Stop::none:
      break;
  }
  return "";
}

}  // namespace ringinspect
