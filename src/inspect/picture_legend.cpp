/*
 * Turns the figures of a snapshot's diagnostics and the choices of a picture's plan into legend
 * rows, and draws such rows on the scene. Three functions build rows without drawing: the keys and
 * values of a report, and the short key of a narrow figure. legend() takes its rows from the
 * scene's texts and puts them in the boxes that lay_out() sized. Nothing is clipped or measured
 * against the box height here, so the texts, the wrapping and the spacing must be the ones
 * lay_out() measured, or the rows run past their room.
 */
#include <cmath>
#include <string>

#include "inspect/picture_scene.hpp"
#include "inspect/verdict.hpp"

namespace inspect::paint {

namespace {

// A length in physical units where they are known: "1.757 a₀" (the bohr radius, its 0 lowered).
std::string radius_text(const snapshot::Diagnostics& d, double lU, const char* pattern) {
  // `pattern` goes to format() as it is, so it must hold exactly one conversion for a double. The
  // scale behind units.bohr() has a meaning only when the units are known; otherwise the number
  // stays in the snapshot's own lU and says so.
  if (!d.units.known) return format(pattern, lU) + " lU";
  return format(pattern, d.units.bohr(lU)) + " " + kBohrSymbol;
}

std::string period_text(const snapshot::Diagnostics& d, double tU, const char* pattern) {
  if (!d.units.known) return format(pattern, tU) + " tU";
  return format(pattern, d.units.femtoseconds(tU)) + " fs";
}

std::string energy_text(const snapshot::Diagnostics& d, double e) {
  // Without physical scales the energy is a bare number, with no unit after it.
  if (!d.units.known) return format("%.6g", e);
  return format("%.6g eV", d.units.electronvolts(e));
}

// The mark before a legend row, from `left`, beside the middle of its first line (`mid`).
void mark(Scene& s, Mark m, double left, double mid) {
  Painter& p = s.paint;
  double f = s.layout.font;
  switch (m) {
    case Mark::none:
      return;
    case Mark::body:
      p.fill_circle({left + 0.67 * f, mid}, 0.5 * f, kCentre);
      return;
    case Mark::charge:
      p.fill_circle({left + 0.67 * f, mid}, 0.33 * f, kCharge);
      return;
    case Mark::band:
      p.line({left, mid}, {left + 1.9 * f, mid}, hex(0x1f5fbf, 0.8), 0.3 * f);
      return;
    case Mark::goodCircle:
      p.line({left, mid}, {left + 1.9 * f, mid}, kCircle, 2.0);
      // A width of 2.0 here, and for the ring, does not grow with the font, unlike the lengths.
      return;
    case Mark::badCircle:
      p.line({left, mid}, {left + 1.9 * f, mid}, kBadCircle, 2.0);
      return;
    case Mark::arrow:
      p.arrow({left, mid}, {left + 2.2 * f, mid}, kArrow, 1.3, 0.58 * f);
      return;
    case Mark::ring:
      p.stroke_circle({left + 0.67 * f, mid}, 0.58 * f, kBadCircle, 2.0);
      return;
  }
}

// The rows one after the other from `top`, each wrapped to the column; returns where they end.
double draw_rows(Scene& s, const std::vector<LegendRow>& list, const Box& column, double top) {
  const Layout& l = s.layout;
  double x = column.left + legend_indent(l, list);
  // At least one font size wide, so that wrap() is not given a zero or negative width in a very
  // narrow column.
  double room = std::max(l.font, column.width - legend_indent(l, list));
  double y = top;
  for (const LegendRow& row : list) {
    double size = row.scale * l.font;
    std::vector<std::string> lines = wrap(s.paint.measure(), row.text, size, row.bold, room);
    for (std::size_t j = 0; j < lines.size(); ++j) {
      // A line is 1.3 sizes high and its baseline 0.3 sizes above its bottom, so the first
      // baseline is one size below the row's top: at y + 12.5 for a size of 12.5.
      double baseline = y + l.line_height(row.scale) * static_cast<double>(j + 1) - 0.3 * size;
      // The mark goes with the first line alone, at about half the height of its letters. Going
      // back kLegendMarkRoom from the text gives the column's left edge when the list has marks;
      // when it has none the indent is smaller, but then mark() draws nothing.
      if (j == 0) mark(s, row.mark, x - kLegendMarkRoom * l.font, baseline - 0.35 * size);
      s.paint.text({x, baseline}, lines[j], size, row.colour, row.bold);
    }
    y += static_cast<double>(lines.size()) * l.line_height(row.scale) + kLegendRowGap * l.font;
  }
  return y;
}

// The circles the drawing could not number, by where they are: "circles 1 and 2: inside circle 3".
std::string unnumbered_text(const PicturePlan& plan, std::size_t circles) {
  std::string text;
  const std::vector<std::size_t>& left = plan.unnumbered;
  // One pass for each run of consecutive circles, from a to b. With {0, 1, 4} of 5 circles the
  // first run gives "circles 1 and 2: inside circle 3" and the second "circle 5: outside circle
  // 4", joined by "; ".
  for (std::size_t a = 0; a < left.size();) {
    std::size_t b = a;
    while (b + 1 < left.size() && left[b + 1] == left[b] + 1) ++b;
    const std::size_t first = left[a] + 1, last = left[b] + 1;  // numbered from 1
    std::string which = first == last ? "circle " + std::to_string(first)
                        : last == first + 1
                            ? "circles " + std::to_string(first) + " and " + std::to_string(last)
                            : "circles " + std::to_string(first) + " to " + std::to_string(last);
    std::string where = last == circles ? "outside circle " + std::to_string(first - 1)
                        : first == 1    ? "inside circle " + std::to_string(last + 1)
                                        : "between circles " + std::to_string(first - 1) + " and " +
                                           std::to_string(last + 1);
    text += (text.empty() ? "" : "; ") + which + ": " + where;
    a = b + 1;
  }
  // An empty list gives an empty text, without the remark in brackets.
  return text.empty() ? text : text + " (too close for numbers)";
}

}  // namespace

// The rows that explain the marks of a report. The snapshot must have at least one particle, the
// central body being the first, and each row's mark must be one that mark() can draw.
std::vector<LegendRow> legend_keys(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                   const PicturePlan& plan) {
  std::vector<LegendRow> rows;
  const snapshot::Particle& body = snap.particles.front();
  rows.push_back({Mark::body, format("central body: charge %+g, ", body.charge) +
                                  format("mass %.6g mTot", body.mass)});
  std::string charges = "charges on circles";
  if (!d.circles.empty()) {
    // `members` holds indices into snap.particles. The first charge of the innermost circle speaks
    // for all the charges: the others are not compared with it.
    const snapshot::Particle& q = snap.particles[d.circles.front().members.front()];
    charges += format(": charge %+g, ", q.charge) + format("mass %.6g mTot", q.mass);
  }
  rows.push_back({Mark::charge, charges});
  std::size_t bands = 0;
  // A circle whose `dotted` flag is false is drawn as a band, so this counts the false flags.
  for (bool dotted : plan.dotted) bands += dotted ? 0 : 1;
  if (bands > 0) {
    rows.push_back({Mark::band, std::to_string(bands) + " of the " +
                                    std::to_string(d.circles.size()) +
                                    " circles: a band, their charges too close for a dot each"});
  }
  rows.push_back({Mark::goodCircle, "circle in balance"});
  // The fixed limit is named only when the limits are not widened; otherwise legend_values() gives
  // the limit that goes with the worst circle.
  rows.push_back({Mark::badCircle,
                  d.widened()
                      ? std::string("circle out of balance (a residual above its limit)")
                      : format("circle out of balance (a residual above %.0e)", snapshot::kResidualLimit)});
  std::string arrows = plan.arrowStride == 1 ? std::string("direction of motion, on every charge")
                                             : "direction of motion, on every " +
                                                   ordinal(plan.arrowStride) + " charge";
  // Continues the sentence begun above: a stride of 1 with room on 4 of 6 circles reads "direction
  // of motion, on every charge of 4 of the 6 circles (those with room)".
  if (plan.arrowCircles < d.circles.size()) {
    arrows += " of " + std::to_string(plan.arrowCircles) + " of the " +
              std::to_string(d.circles.size()) + " circles (those with room)";
  }
  rows.push_back({Mark::arrow, arrows});
  // Carries on from the arrow's row. Having no mark it still starts at the same indent, as the
  // whole list shares one.
  rows.push_back(
      {Mark::none,
       "longer or shorter as the charge is faster or slower than its circle's mean speed", kGrey});
  if (!plan.unnumbered.empty())
    rows.push_back({Mark::none, unnumbered_text(plan, d.circles.size())});
  // `plan.marked` is a particle's number counted from 1, and 0 means that none is ringed. The
  // residual is not looked up by that number: for any particle but the first it is
  // d.largestResidual, so the plan must have marked the particle that has it.
  if (plan.marked != 0) {
    rows.push_back(
        {Mark::ring,
         plan.marked == 1
             ? "particle 1, the central body: its pull against its recoil, residual " +
                   format("%.3g", d.central.residual)
             : "particle " + std::to_string(plan.marked) +
                   (d.widened() ? ": the worst residual, " : ": the largest residual, ") +
                   format("%.3g", d.largestResidual),
         kBadCircle});
  }
  return rows;
}

// The rows of figures and the verdict. Each row depends on what the diagnostics could find out, so
// a quantity that is not known is named as such or its row left out, and the number of rows varies
// from snapshot to snapshot.
std::vector<LegendRow> legend_values(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d) {
  std::vector<LegendRow> rows;
  const snapshot::Trailer& t = snap.trailer;
  const snapshot::PhysicalUnits& u = d.units;
  if (u.known) {
    rows.push_back({Mark::none, format("lengths in lU = %.6g m", u.metre) +
                                    format(" = %.6g ", u.bohr(1.0)) + kBohrSymbol + ", " +
                                    format("times in tU = %.6g s", u.second) +
                                    format(" = %.6g fs", u.femtoseconds(1.0))});
    rows.push_back({Mark::none, format("masses in mTot = %.6g kg, ", u.kilogram) +
                                    format("speeds in lU/tU = %.6g m/s", u.speed)});
    rows.push_back({Mark::none,
                    "T = " + energy_text(d, d.kinetic) +
                        (d.energyKnown ? ", U = " + energy_text(d, d.potential) + ", E = T + U = " +
                                             energy_text(d, d.kinetic + d.potential)
                                       : std::string(", U not known"))});
  } else {
    rows.push_back({Mark::none, format("lengths in lU, times in tU, masses in mTot: the trailer "
                                       "gives no physical scales (lU = %.6g)",
                                       t.lU)});
    rows.push_back({Mark::none, format("kinetic energy T = %.6g, ", d.kinetic) +
                                    (d.energyKnown ? format("Coulomb energy U = %.6g", d.potential)
                                                   : std::string("Coulomb energy U not known"))});
  }
  // The ratio has |U| as its divisor, so it has no meaning for a potential of zero.
  if (d.energyKnown && d.potential != 0.0) {
    rows.push_back(
        {Mark::none, format("virial ratio 2T/|U| = %.9f (Coulomb coupling 1)", d.virial)});
  }
  if (!d.circles.empty()) {
    // The first and last circles stand for the innermost and outermost, which relies on d.circles
    // being ordered by radius.
    const snapshot::CircleReport& inner = d.circles.front();
    const snapshot::CircleReport& outer = d.circles.back();
    if (d.circles.size() == 1) {
      rows.push_back({Mark::none, "circle radius " + radius_text(d, inner.radius, "%.6g") +
                                      ", period " + period_text(d, inner.period, "%.6g")});
    } else {
      rows.push_back({Mark::none, "circle radii " + radius_text(d, inner.radius, "%.4g") + " to " +
                                      radius_text(d, outer.radius, "%.4g") + ", periods " +
                                      period_text(d, inner.period, "%.4g") + " to " +
                                      period_text(d, outer.period, "%.4g")});
    }
    // The innermost and outermost circles' removal energies, where their charges were summed.
    if (u.known && std::isfinite(inner.removal)) {
      std::string text =
          format("energy to remove one charge: %.4g eV", u.electronvolts(inner.removal));
      // With a single circle, or no finite value for the outermost, the text stays at the one
      // energy and names no circle.
      if (d.circles.size() > 1 && std::isfinite(outer.removal)) {
        text += format(" (circle 1) to %.4g eV", u.electronvolts(outer.removal)) + " (circle " +
                std::to_string(d.circles.size()) + ")";
      }
      rows.push_back({Mark::none, text});
    }
    if (d.widened()) {
      rows.push_back({Mark::none, format("worst force-balance residual %.2e", d.largestResidual) +
                                      format(", limit %.2e", d.worstLimit) + " (circle " +
                                      std::to_string(d.worstCircle) + ")"});
    } else {
      rows.push_back({Mark::none, format("largest force-balance residual %.2e", d.largestResidual) +
                                      " (circle " + std::to_string(d.worstCircle) + ")"});
    }
    if (!d.central.balanced) {
      rows.push_back(
          {Mark::none, format("central body out of balance: residual %.2e against its recoil",
                              d.central.residual)});
    }
    std::size_t unbalanced = 0;
    // A circle that was not judged is kept out of the unbalanced count and reported apart: of 10
    // circles with 8 summed and 1 of those failing, the row reads "1 of 10 circles out of balance,
    // 2 not judged".
    for (const snapshot::CircleReport& c : d.circles) unbalanced += c.judged() && !c.balanced() ? 1 : 0;
    // Unsigned subtraction: circlesSummed must not exceed the number of circles, or the count
    // wraps round to a huge one.
    std::size_t unjudged = d.circles.size() - d.circlesSummed;
    if (unbalanced > 0 || unjudged > 0) {
      rows.push_back(
          {Mark::none,
           std::to_string(unbalanced) + " of " + std::to_string(d.circles.size()) +
               " circles out of balance" +
               (unjudged > 0 ? ", " + std::to_string(unjudged) + " not judged" : std::string())});
    }
    // At most one of these two notes appears. Circles left out altogether come first; if all were
    // summed, the second tells how many charges of each were. When every charge was summed there
    // is no note.
    if (unjudged > 0) {
      rows.push_back({Mark::none,
                      "forces summed for the central body and one charge on each of " +
                          std::to_string(d.circlesSummed) + " circles",
                      kGrey});
    } else if (!d.everyCharge) {
      rows.push_back({Mark::none,
                      "forces summed for the central body and " +
                          (d.perCircle == 1 ? std::string("one charge")
                                            : std::to_string(d.perCircle) + " charges") +
                          " of each circle",
                      kGrey});
    }
  }
  // The order of the tests matters: consistent() is asked only after passes() has failed, so "NOT
  // BALANCED" means that the snapshot is consistent but does not pass.
  const char* verdict = d.passes()       ? "consistent and balanced"
                        : d.consistent() ? "NOT BALANCED"
                                         : "NOT CONSISTENT: see the table";
  rows.push_back({Mark::none, verdict, d.passes() ? kGood : kBadCircle, 1.25, true});
  if (d.passes()) rows.push_back({Mark::none, kStartNote, kGrey});
  return rows;
}

// The key of a narrow figure, with shorter texts than the report's. flow_key() sets the rows one
// after the other on shared lines in this order, and draws them all at scale 1, whatever scale a
// row has.
std::vector<LegendRow> compact_key(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                   const PicturePlan& plan) {
  std::vector<LegendRow> rows;
  rows.push_back({Mark::body, format("central body %+g", snap.particles.front().charge)});
  if (!d.circles.empty()) {
    rows.push_back(
        {Mark::charge,
         format("charge %+g", snap.particles[d.circles.front().members.front()].charge)});
  }
  std::size_t bands = 0, unbalanced = 0;
  for (bool dotted : plan.dotted) bands += dotted ? 0 : 1;
  for (const snapshot::CircleReport& c : d.circles) unbalanced += c.balanced() ? 0 : 1;
  if (bands > 0) rows.push_back({Mark::band, "charges too close for dots"});
  // Both circle rows appear when some circles balance and others do not; without any circles
  // neither does, as 0 < 0 is false.
  if (unbalanced < d.circles.size()) rows.push_back({Mark::goodCircle, "circle in balance"});
  if (unbalanced > 0) rows.push_back({Mark::badCircle, "out of balance"});
  if (plan.arrowCircles > 0) {
    rows.push_back({Mark::arrow, plan.arrowStride == 1
                                     ? std::string("motion")
                                     : "motion, every " + ordinal(plan.arrowStride) + " charge"});
  }
  if (plan.marked != 0) {
    rows.push_back(
        {Mark::ring,
         "particle " + std::to_string(plan.marked) +
             format(": residual %.2g", plan.marked == 1 ? d.central.residual : d.largestResidual),
         kBadCircle});
  }
  if (!plan.unnumbered.empty())
    rows.push_back({Mark::none, unnumbered_text(plan, d.circles.size())});
  if (!d.circles.empty()) {
    const snapshot::CircleReport& inner = d.circles.front();
    const snapshot::CircleReport& outer = d.circles.back();
    // The unit is written once, after the last number, so `length` returns the bare number: two
    // radii read "radii 1.5 to 4 lU" when the units are not known.
    const std::string unit = d.units.known ? std::string(" ") + kBohrSymbol : std::string(" lU");
    auto length = [&](double lU) { return format("%.4g", d.units.known ? d.units.bohr(lU) : lU); };
    std::string radii = d.circles.size() == 1 ? "radius " + length(inner.radius) + unit
                                              : "radii " + length(inner.radius) + " to " +
                                                    length(outer.radius) + unit;
    rows.push_back({Mark::none, radii + format(", tilt %.2f\u00b0", d.tiltDegrees)});
  }
  const char* verdict = d.passes()       ? "consistent and balanced at t = 0"
                        : d.consistent() ? "NOT BALANCED"
                                         : "NOT CONSISTENT";
  rows.push_back({Mark::none, verdict, d.passes() ? kGood : kBadCircle, 1.0, true});
  return rows;
}

// Draws either the narrow figure's key or the report's columns, or nothing when the layout has
// neither. Each path that opens the group also closes it, which a new early return must keep to.
void legend(Scene& s) {
  const Layout& l = s.layout;
  if (l.key.height > 0.0) {
    s.paint.begin_group("legend");
    // The same call that gave the layout the key's height. The box has since been moved down under
    // the panels but kept its width, so the lines break where they did then.
    for (const KeyEntry& entry : flow_key(s.paint.measure(), l, s.texts.compactKeys, l.key)) {
      // `at` is where the text starts, so the mark's room is taken off again to find the mark's
      // left edge. The later lines of a wrapped entry have no mark and no room for one.
      mark(s, entry.row.mark, entry.at.x - mark_room(entry.row.mark) * l.font,
           entry.at.y - 0.35 * l.font);
      s.paint.text(entry.at, entry.row.text, entry.row.scale * l.font, entry.row.colour,
                   entry.row.bold);
    }
    s.paint.end_group();
    return;
  }
  if (!l.legend || l.legendColumns.empty()) return;
  s.paint.begin_group("legend");
  const Box& first = l.legendColumns.front();
  double end = draw_rows(s, s.texts.keys, first, first.top);
  // The second column has a top of its own, as the layout may have moved it up under a low edge-on
  // panel.
  if (l.legendColumns.size() == 2) {
    draw_rows(s, s.texts.values, l.legendColumns[1], l.legendColumns[1].top);
  } else {
    // The gap of 0.6 font sizes is the one lay_out() counted between the keys and the values in a
    // single column.
    draw_rows(s, s.texts.values, first, end + 0.6 * l.font);
  }
  s.paint.end_group();
}

}  // namespace inspect::paint
