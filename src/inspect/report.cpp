/*
 * Turns finished diagnostics into the printed report, formatting figures that were worked out
 * elsewhere. write_report runs from top to bottom: name and counts, then, if the values are
 * finite, totals, central body, units and circle tables, then notes, warnings and problems, and
 * last the result line. The helpers above it turn numbers into text, pad labels and wrap long
 * sentences, and share nothing but the stream and the diagnostics they read. Circles are indexed
 * from 0 in d.circles but printed from 1, and worstCircle uses the printed count, with 0 for none.
 */
#include "inspect/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "inspect/physical_report.hpp"
#include "inspect/verdict.hpp"
#include "snapshot/text_form.hpp"

namespace inspect {

namespace {

// Stray values beyond this count get no note line of their own in write_report.
constexpr std::size_t kStraysShown = 5;

// More circles than this and the table shows the worst of them, in circle order, and counts
// the rest: a snapshot whose every charge stands at its own distance has as many circles as
// charges.
constexpr std::size_t kRowsShown = 40;

// `digits` counts the places after the point: sci(0.000123, 2) gives "1.23e-04".
std::string sci(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits, v);
  return buf;
}

std::string triple_text(snapshot::Vec3 v) {
  // Fifteen places after the point make sixteen significant digits, so small differences between a
  // computed vector and the header's, printed on the line below it, stay visible.
  return "(" + sci(v.x, 15) + ", " + sci(v.y, 15) + ", " + sci(v.z, 15) + ")";
}

std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Text broken into lines of at most kTextWidth characters, the first after two blanks, the
// others after `indent`.
void wrapped(std::ostream& out, const std::string& text, const std::string& indent) {
  constexpr std::size_t kTextWidth = 94;
  std::string lead = "  ";
  std::size_t start = 0;
  while (start < text.size()) {
    // The lead counts toward the width: the first line has 94 - 2 = 92 characters for text.
    // `indent` must stay shorter than kTextWidth, because the subtraction is unsigned and a room
    // of zero would never advance.
    std::size_t room = kTextWidth - lead.size();
    std::size_t end = text.size();
    if (end - start > room) {
      // The search starts at the character just past the room, so a word that exactly fills the
      // line is kept whole.
      end = text.rfind(' ', start + room);
      // No blank lies within reach, so the word itself is cut at the full width; this also
      // guarantees that every pass moves forward.
      if (end == std::string::npos || end <= start) end = std::min(text.size(), start + room);
    }
    out << lead << text.substr(start, end - start) << '\n';
    // Drops the one blank at which the line was broken, so that the next line does not begin with
    // it; after a cut word there is none to drop.
    start = end < text.size() && text[end] == ' ' ? end + 1 : end;
    lead = indent;
  }
}

void line(std::ostream& out, const char* label, const std::string& value) {
  std::string l = label;
  // Pads the label to 24 characters, and would cut a longer one, so the values line up. Labels
  // that begin with two blanks read as belonging to the line above.
  l.resize(24, ' ');
  out << "  " << l << value << '\n';
}

const char* axis_words(snapshot::AxisSource s) {
  switch (s) {
    case snapshot::AxisSource::chargePlane:
      return "normal to the charges' plane";
    case snapshot::AxisSource::angularMomentum:
      return "along the angular momentum";
    case snapshot::AxisSource::fileAxis3:
      return "axis 3 of the file";
  }
  // Reached only when `s` holds none of the three values listed.
  return "";
}

// The line that counts the circles the table leaves out.
std::string rows_left_out(const snapshot::Diagnostics& d, const std::vector<std::size_t>& rows) {
  // `rows` must hold valid indices without repeats, since the number left out is taken as the
  // difference of the two sizes: 100 circles with 40 rows leave 60.
  std::vector<bool> shown(d.circles.size(), false);
  for (std::size_t i : rows) shown[i] = true;
  std::size_t out = 0, unjudged = 0;
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    if (shown[i]) continue;
    // Asked before balanced(), so that a circle nobody judged is counted as such and not as out of
    // balance.
    if (!d.circles[i].judged()) {
      ++unjudged;
    } else if (!d.circles[i].balanced()) {
      ++out;
    }
  }
  std::size_t left = d.circles.size() - rows.size();
  std::string text = "  ... and " + std::to_string(left) + " more circles";
  if (out == 0 && unjudged == 0) {
    text += ", all within their limits";
  } else {
    text += " (";
    if (out > 0) text += std::to_string(out) + " out of balance";
    if (out > 0 && unjudged > 0) text += ", ";
    if (unjudged > 0) text += std::to_string(unjudged) + " not judged";
    text += ")";
  }
  return text + "; --csv lists every circle\n";
}

// Where no limit is widened, every charge is held to kResidualLimit and the table says so
// once; otherwise each circle shows the limit of its worst charge.
void circle_table(std::ostream& out, const snapshot::Diagnostics& d) {
  // Returns before the closing lines too, so a snapshot without circles gets neither a worst
  // charge nor the sentence on forces.
  if (d.circles.empty()) {
    out << "\n  no circles: the snapshot holds the central body only\n";
    return;
  }
  // Decides the heading, the extra column and the closing sentence together; the heading and the
  // rows must agree on it or the columns shift.
  bool widened = d.widened();
  out << "\n  circle  charges         radius [lU]    speed [lU/tU]      period [tU]   residual"
      << (widened ? "      limit\n" : "\n");
  std::vector<std::size_t> rows = snapshot::worst_circles(d, kRowsShown);
  for (std::size_t i : rows) {
    const snapshot::CircleReport& c = d.circles[i];
    out << snapshot::padded(std::to_string(i + 1), 8) << snapshot::padded(std::to_string(c.charges), 9)
        << snapshot::padded(sci(c.radius, 9), 20) << snapshot::padded(sci(c.speed, 9), 17)
        << snapshot::padded(sci(c.period, 9), 17);
    if (!c.judged()) {
      out << "  not judged (no charge summed)\n";
      // An unjudged circle has no residual to show, so its row ends here without the remaining
      // columns.
      continue;
    }
    out << snapshot::padded(sci(c.residual, 2), 11);
    if (widened) out << snapshot::padded(sci(c.limit, 2), 11);
    if (!c.balanced()) {
      out << "  <-- above " << (widened ? "its limit" : sci(snapshot::kResidualLimit, 0));
      // The count appears only when part of the circle is out of balance: "3 of 17 charges", but
      // nothing when all 17 are.
      if (c.unbalanced < c.charges) out << ", " << c.unbalanced << " of " << c.charges << " charges";
    }
    out << '\n';
  }
  if (rows.size() < d.circles.size()) out << rows_left_out(d, rows);
  out << '\n';
  // worstCircle counts from 1, hence the subtraction below; at 0 there is no worst circle and both
  // forms of the line are skipped.
  if (d.worstCircle > 0) {
    const snapshot::CircleReport& worst = d.circles[d.worstCircle - 1];
    std::string where = " (circle " + std::to_string(d.worstCircle) + ", particle " +
                        std::to_string(worst.worst) + ")";
    // With widened limits the worst charge is measured against its own limit, so the text says
    // "worst charge" rather than "largest residual", and the rule behind the limits is printed
    // after it.
    if (widened) {
      out << "  worst charge: residual " << sci(d.largestResidual, 3) << where
          << (worst.balanced() ? " is within its limit " : " EXCEEDS its limit ")
          << sci(d.worstLimit, 3) << '\n';
      wrapped(out, "limits: " + limit_rule(), "          ");
    } else {
      out << "  largest residual " << sci(d.largestResidual, 3) << where
          << (worst.balanced() ? " is within " : " EXCEEDS ") << sci(snapshot::kResidualLimit, 0) << '\n';
    }
  }
  wrapped(out, "forces: " + balance_method(d), "          ");
}

// The central body: its pull against its recoil, and how it moves.
void central_lines(std::ostream& out, const snapshot::Diagnostics& d) {
  const snapshot::CentralReport& c = d.central;
  std::string verdict;
  // A failing body is marked against whichever limit applied. A balanced one mentions its limit
  // only when that was widened, and otherwise `verdict` stays empty.
  if (!c.balanced) {
    verdict = "  <-- above " +
              (c.widened() ? "its limit " + sci(c.limit, 2) : sci(snapshot::kResidualLimit, 0));
  } else if (c.widened()) {
    verdict = ", limit " + sci(c.limit, 2);
  }
  line(out, "central body", "pull " + sci(snapshot::length(c.pull), 6) + ", its recoil needs " +
                                sci(snapshot::length(c.recoil), 6) + ": residual " + sci(c.residual, 2) +
                                verdict);
  line(out, "  its motion", sci(c.distance, 6) + " lU from the centre of mass, speed " +
                              sci(c.speed, 6) + " lU/tU");
}

// The result line's reason when the snapshot is consistent but out of balance: the culprit.
std::string imbalance(const snapshot::Diagnostics& d) {
  // Particle 1 is the central body, so a higher culprit is a charge on a circle. With no culprit
  // the function falls through to the circles that were not judged.
  if (d.culprit == 1) {
    const snapshot::CentralReport& c = d.central;
    return "the pull on the central body does not match its recoil: residual " +
           sci(c.residual, 3) +
           (c.widened() ? " above its limit " + sci(c.limit, 3) : std::string());
  }
  if (d.culprit > 1) {
    if (d.widened()) {
      return "residual " + sci(d.largestResidual, 3) + " above its limit " + sci(d.worstLimit, 3) +
             " in circle " + std::to_string(d.worstCircle);
    }
    return "largest residual " + sci(d.largestResidual, 3) + " in circle " +
           std::to_string(d.worstCircle);
  }
  // Without a culprit the shortfall is one of coverage: 1000 circles of which 200 were summed give
  // "800 of 1000 circles not judged".
  return std::to_string(d.circles.size() - d.circlesSummed) + " of " +
         std::to_string(d.circles.size()) + " circles not judged";
}

}  // namespace

std::string limit_rule() {
  // Both figures come from the constants, so the wording follows a change of either. The text
  // carries no line breaks; circle_table passes it through wrapped.
  return sci(snapshot::kResidualLimit, 0) +
         " of m v^2 / r, widened where the positions cannot resolve the pull that well: to the "
         "change in the pull that moving every position by " + sci(snapshot::kPositionShift, 0) +
         " of its distance from the origin could make";
}

std::string balance_method(const snapshot::Diagnostics& d) {
  // The order of the cases matters: full summation is settled first, then sampling of some
  // circles, and what remains is sampling on each circle. The last two also say what becomes of
  // the Coulomb energy.
  if (d.everyCharge) return "summed over all other particles for every particle";
  if (d.circlesSummed < d.circles.size()) {
    return "summed over all other particles for the central body and one charge on each of " +
           std::to_string(d.circlesSummed) + " of the " + std::to_string(d.circles.size()) +
           " circles, evenly spread; the other charges of those circles are judged by their own "
           "speed and distance from the axis against their circle's mean pull, the charges of the "
           "other circles are not judged, and the Coulomb energy is not known";
  }
  std::string per = d.perCircle == 1 ? std::string("one charge")
                                     : std::to_string(d.perCircle) + " evenly spaced charges";
  return "summed over all other particles for the central body and " + per +
         " of each circle; every other charge is judged by its own speed and distance from "
         "the axis against its circle's mean pull, and the Coulomb energy is taken from the "
         "summed charges";
}

void write_report(std::ostream& out, const snapshot::Snapshot& snap, const snapshot::Diagnostics& d) {
  const snapshot::Header& h = snap.header;
  const snapshot::Trailer& t = snap.trailer;
  out << "ringinspect: " << snapshot::terminal_text(snap.name) << '\n';
  // The central body is not a charge on a circle, so it is taken off; the test keeps an empty
  // snapshot from wrapping the unsigned count around.
  std::size_t charges = d.particles > 0 ? d.particles - 1 : 0;
  std::size_t circles = d.circles.size();
  line(out, "particles", std::to_string(d.particles) + " (the central body and " +
                             std::to_string(charges) + (charges == 1 ? " charge" : " charges") +
                             " on " + std::to_string(circles) +
                             (circles == 1 ? " circle)" : " circles)"));
  // With a value that is not finite, the totals, axis and tables are left out, and the report goes
  // straight on to the notes, problems and result.
  if (d.finiteValues) {
    line(out, "total mass", sci(d.totalMass, 15));
    line(out, "largest mass", sci(d.largestMass, 15) + "   header " + sci(h.mMax, 15));
    line(out, "momentum", triple_text(d.momentum));
    line(out, "  header", triple_text(h.P));
    line(out, "angular momentum", triple_text(d.angularMomentum));
    line(out, "  header", triple_text(h.L));
    line(out, "net charge", fixed(d.netCharge, 6));
    write_energy_lines(out, d, d.units);
    // The ratio needs the Coulomb energy, which is not known when only some circles were summed. A
    // potential of zero is worded instead of printed as a ratio.
    if (d.energyKnown) {
      line(out, "virial ratio 2T/|U|",
           d.potential != 0.0 ? fixed(d.virial, 12) : std::string("none (no Coulomb energy)"));
    }
    // A unit vector to ten decimals; rounding noise would show as "-0.0000000000".
    auto component = [](double v) { return fixed(std::fabs(v) < 5e-11 ? 0.0 : v, 10); };
    snapshot::Vec3 a = d.frame.axis;
    line(out, "rotation axis", "(" + component(a.x) + ", " + component(a.y) + ", " +
                                   component(a.z) + "), " + axis_words(d.frame.source));
    line(out, "tilt", fixed(d.tiltDegrees, 6) + " degrees between the axis and axis 3");
    central_lines(out, d);
    write_units_line(out, t, d.units);
    circle_table(out, d);
    // Asks for the same worst circles with the same cap as circle_table, so both tables list the
    // same rows.
    write_physical_circles(out, d, d.units, snapshot::worst_circles(d, kRowsShown));
  }

  if (!snap.strays.empty()) {
    out << '\n';
    for (std::size_t i = 0; i < snap.strays.size() && i < kStraysShown; ++i) {
      const snapshot::StrayValue& s = snap.strays[i];
      out << "  note: line " << s.line << ", " << s.where << " is " << sci(s.value, 15)
          << " where " << sci(s.expected, 1) << " is usual\n";
    }
  }
  // Printed whether or not the values were finite, with the problems last so that they stand right
  // above the result.
  for (const std::string& w : d.warnings) out << "  warning: " << w << '\n';
  for (const std::string& n : d.balanceNotes) out << "  note: " << n << '\n';
  for (const std::string& p : d.problems) out << "  PROBLEM: " << p << '\n';

  out << '\n';
  // Exactly one result is printed. Inconsistency outranks imbalance, which is then only added to
  // the same line; imbalance() is reached only for a consistent snapshot that still does not pass.
  if (d.passes()) {
    out << "result: consistent and balanced\n"
        << "note: " << kStartNote << '\n';
  } else if (!d.consistent()) {
    out << "result: NOT CONSISTENT (" << d.problems.size() << " problem"
        << (d.problems.size() == 1 ? "" : "s") << ")"
        << (d.balanced() ? "" : ", NOT BALANCED") << '\n';
  } else {
    out << "result: NOT BALANCED (" << imbalance(d) << ")\n";
  }
}

}  // namespace inspect
