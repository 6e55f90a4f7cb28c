#include <string>

#include "inspect/picture_scene.hpp"

namespace inspect::paint {

namespace {

class Column {
 public:
  Column(Painter& p, double x, double y) : paint_(p), x_(x), y_(y) {}
  void row(const std::string& text, Colour c = kInk, double size = 13.0, bool bold = false) {
    paint_.text({x_, y_}, text, size, c, bold);
    y_ += size + 8.0;
  }
  double x() const { return x_; }
  double y() const { return y_; }
  void skip(double dy) { y_ += dy; }

 private:
  Painter& paint_;
  double x_;
  double y_;
};

void legend_keys(Scene& s) {
  Painter& p = s.paint;
  const Diagnostics& d = s.d;
  double x = kPanelLeft + 10.0;
  double y = kLegendTop + 6.0;
  const Particle& body = s.snap.particles.front();
  p.fill_circle({x + 8.0, y}, 6.0, kCentre);
  p.text({x + 22.0, y + 4.5}, format("central body: charge %+g, ", body.charge) +
                                  format("mass %.6g mTot", body.mass), 13.0, kInk);
  y += 23.0;
  p.fill_circle({x + 8.0, y}, 4.0, kCharge);
  std::string charges = "charges on circles";
  if (!d.circles.empty()) {
    const Particle& q = s.snap.particles[d.circles.front().members.front()];
    charges += format(": charge %+g, ", q.charge) + format("mass %.6g mTot", q.mass);
  }
  if (s.plan.dotStride > 1) charges += " (every " + ordinal(s.plan.dotStride) + " one shown)";
  p.text({x + 22.0, y + 4.5}, charges, 13.0, kInk);
  y += 23.0;
  p.line({x, y}, {x + 16.0, y}, kCircle, 2.0);
  p.text({x + 22.0, y + 4.5}, "circle in balance", 13.0, kInk);
  p.line({x + 150.0, y}, {x + 166.0, y}, kBadCircle, 2.0);
  p.text({x + 172.0, y + 4.5},
         d.widened() ? std::string("circle out of balance (a residual above its limit)")
                     : format("circle out of balance (a residual above %.0e)", kResidualLimit),
         13.0, kInk);
  y += 23.0;
  p.arrow({x, y}, {x + 26.0, y}, kArrow, 1.3);
  std::string arrows = s.plan.arrowStride == 1
                           ? std::string("direction of motion, on every charge")
                           : "direction of motion, on every " + ordinal(s.plan.arrowStride) + " charge";
  if (s.plan.arrowCircles < d.circles.size()) {
    arrows += " of " + std::to_string(s.plan.arrowCircles) + " of the " +
              std::to_string(d.circles.size()) + " circles (those with room)";
  }
  p.text({x + 34.0, y + 4.5}, arrows, 13.0, kInk);
  y += 19.0;
  p.text({x + 34.0, y + 4.0},
         "longer or shorter as the charge is faster or slower than its circle's mean speed",
         11.5, kGrey);
  y += 23.0;
  if (s.plan.marked != 0) {
    p.stroke_circle({x + 8.0, y}, 7.0, kBadCircle, 2.0);
    p.text({x + 22.0, y + 4.5},
           s.plan.marked == 1
               ? "particle 1, the central body: its pull against its recoil, residual " +
                     format("%.3g", d.central.residual)
               : "particle " + std::to_string(s.plan.marked) +
                     (d.widened() ? ": the worst residual, " : ": the largest residual, ") +
                     format("%.3g", d.largestResidual),
           13.0, kBadCircle);
  }
}

void legend_values(Scene& s) {
  const Diagnostics& d = s.d;
  const Trailer& t = s.snap.trailer;
  Column col(s.paint, kPanelLeft + kPanelSize + kPanelGap + 10.0, kLegendTop + 10.0);
  col.row(format("lengths in lU = %.6g, ", t.lU) + format("times in tU = %.6g", t.vInv * t.lU));
  col.row(format("masses in mTot = %.6g, speeds in lU/tU (parameter-file units)", t.mTot));
  col.row(format("kinetic energy T = %.6g, ", d.kinetic) +
          (d.energyKnown ? format("Coulomb energy U = %.6g", d.potential)
                         : std::string("Coulomb energy U not known")));
  if (d.energyKnown && d.potential != 0.0) {
    col.row(format("virial ratio 2T/|U| = %.9f (Coulomb coupling 1)", d.virial));
  }
  if (!d.circles.empty()) {
    const CircleReport& inner = d.circles.front();
    const CircleReport& outer = d.circles.back();
    if (d.circles.size() == 1) {
      col.row(format("circle radius %.6g lU, ", inner.radius) + format("period %.6g tU", inner.period));
    } else {
      col.row(format("circle radii %.4g to %.4g lU, ", inner.radius, outer.radius) +
              format("periods %.4g to %.4g tU", inner.period, outer.period));
    }
    if (d.widened()) {
      col.row(format("worst force-balance residual %.2e", d.largestResidual) +
              format(", limit %.2e", d.worstLimit) + " (circle " + std::to_string(d.worstCircle) + ")");
    } else {
      col.row(format("largest force-balance residual %.2e", d.largestResidual) +
              " (circle " + std::to_string(d.worstCircle) + ")");
    }
    if (!d.central.balanced) {
      col.row(format("central body out of balance: residual %.2e against its recoil",
                     d.central.residual));
    }
    std::size_t unbalanced = 0;
    for (const CircleReport& c : d.circles) unbalanced += c.judged() && !c.balanced() ? 1 : 0;
    std::size_t unjudged = d.circles.size() - d.circlesSummed;
    if (unbalanced > 0 || unjudged > 0) {
      col.row(std::to_string(unbalanced) + " of " + std::to_string(d.circles.size()) +
              " circles out of balance" +
              (unjudged > 0 ? ", " + std::to_string(unjudged) + " not judged" : std::string()));
    }
    if (unjudged > 0) {
      col.row("forces summed for the central body and one charge on each of " +
                  std::to_string(d.circlesSummed) + " circles",
              kGrey, 12.0);
    } else if (!d.everyCharge) {
      col.row("forces summed for the central body and " +
                  (d.perCircle == 1 ? std::string("one charge") : std::to_string(d.perCircle) + " charges") +
                  " of each circle",
              kGrey, 12.0);
    }
  }
  col.skip(2.0);
  const char* verdict = d.passes()        ? "consistent and balanced"
                        : d.consistent()  ? "NOT BALANCED"
                                          : "NOT CONSISTENT: see the table";
  col.row(verdict, d.passes() ? kGood : kBadCircle, 15.0, true);
}

}  // namespace

void legend(Scene& s) {
  legend_keys(s);
  legend_values(s);
}

}  // namespace inspect::paint
