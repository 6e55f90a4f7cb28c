#include "inspect/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace inspect {

namespace {

constexpr std::size_t kStraysShown = 5;

std::string sci(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits, v);
  return buf;
}

std::string triple_text(Vec3 v) {
  return "(" + sci(v.x, 15) + ", " + sci(v.y, 15) + ", " + sci(v.z, 15) + ")";
}

std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Text broken into lines of at most kTextWidth characters, the first after two blanks, the
// others after `indent`.
void wrapped(std::ostream& out, const std::string& text, const std::string& indent) {
  constexpr std::size_t kTextWidth = 94;
  std::string lead = "  ";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t room = kTextWidth - lead.size();
    std::size_t end = text.size();
    if (end - start > room) {
      end = text.rfind(' ', start + room);
      if (end == std::string::npos || end <= start) end = std::min(text.size(), start + room);
    }
    out << lead << text.substr(start, end - start) << '\n';
    start = end < text.size() && text[end] == ' ' ? end + 1 : end;
    lead = indent;
  }
}

void line(std::ostream& out, const char* label, const std::string& value) {
  std::string l = label;
  l.resize(24, ' ');
  out << "  " << l << value << '\n';
}

const char* axis_words(AxisSource s) {
  switch (s) {
    case AxisSource::chargePlane:
      return "normal to the charges' plane";
    case AxisSource::angularMomentum:
      return "along the angular momentum";
    case AxisSource::fileAxis3:
      return "axis 3 of the file";
  }
  return "";
}

// Where no limit is widened, every charge is held to kResidualLimit and the table says so
// once; otherwise each circle shows the limit of its worst charge.
void circle_table(std::ostream& out, const Diagnostics& d) {
  if (d.circles.empty()) {
    out << "\n  no circles: the snapshot holds the central body only\n";
    return;
  }
  bool widened = d.widened();
  out << "\n  circle  charges         radius [lU]    speed [lU/tU]      period [tU]   residual"
      << (widened ? "      limit\n" : "\n");
  for (std::size_t i = 0; i < d.circles.size(); ++i) {
    const CircleReport& c = d.circles[i];
    out << padded(std::to_string(i + 1), 8) << padded(std::to_string(c.charges), 9)
        << padded(sci(c.radius, 9), 20) << padded(sci(c.speed, 9), 17)
        << padded(sci(c.period, 9), 17) << padded(sci(c.residual, 2), 11);
    if (widened) out << padded(sci(c.limit, 2), 11);
    if (!c.balanced()) {
      out << "  <-- above " << (widened ? "its limit" : sci(kResidualLimit, 0));
      if (c.unbalanced < c.charges) out << ", " << c.unbalanced << " of " << c.charges << " charges";
    }
    out << '\n';
  }
  const CircleReport& worst = d.circles[d.worstCircle - 1];
  std::string where = " (circle " + std::to_string(d.worstCircle) + ", particle " +
                      std::to_string(worst.worst) + ")";
  out << '\n';
  if (widened) {
    out << "  worst charge: residual " << sci(d.largestResidual, 3) << where
        << (worst.balanced() ? " is within its limit " : " EXCEEDS its limit ")
        << sci(d.worstLimit, 3) << '\n';
    wrapped(out, "limits: " + limit_rule(), "          ");
  } else {
    out << "  largest residual " << sci(d.largestResidual, 3) << where
        << (worst.balanced() ? " is within " : " EXCEEDS ") << sci(kResidualLimit, 0) << '\n';
  }
  wrapped(out, "forces: " + balance_method(d), "          ");
}

}  // namespace

std::string limit_rule() {
  return sci(kResidualLimit, 0) +
         " of m v^2 / r, widened where the positions cannot resolve the pull that well: to the "
         "change in the pull that moving every position by " + sci(kPositionShift, 0) +
         " of its distance from the origin could make";
}

std::string balance_method(const Diagnostics& d) {
  if (d.everyCharge) return "summed over all other particles for every particle";
  std::string per = d.perCircle == 1 ? std::string("one charge")
                                     : std::to_string(d.perCircle) + " evenly spaced charges";
  return "summed over all other particles for the central body and " + per +
         " of each circle; every other charge is judged by its own speed and distance from "
         "the axis against its circle's mean pull, and the Coulomb energy is taken from the "
         "summed charges";
}

void write_report(std::ostream& out, const Snapshot& snap, const Diagnostics& d) {
  const Header& h = snap.header;
  const Trailer& t = snap.trailer;
  out << "ringinspect: " << snap.name << '\n';
  std::size_t charges = d.particles > 0 ? d.particles - 1 : 0;
  std::size_t circles = d.circles.size();
  line(out, "particles", std::to_string(d.particles) + " (the central body and " +
                             std::to_string(charges) + (charges == 1 ? " charge" : " charges") +
                             " on " + std::to_string(circles) +
                             (circles == 1 ? " circle)" : " circles)"));
  if (d.finiteValues) {
    line(out, "total mass", sci(d.totalMass, 15));
    line(out, "largest mass", sci(d.largestMass, 15) + "   header " + sci(h.mMax, 15));
    line(out, "momentum", triple_text(d.momentum));
    line(out, "  header", triple_text(h.P));
    line(out, "angular momentum", triple_text(d.angularMomentum));
    line(out, "  header", triple_text(h.L));
    line(out, "net charge", fixed(d.netCharge, 6));
    line(out, "kinetic energy T", sci(d.kinetic, 15));
    line(out, "Coulomb energy U", sci(d.potential, 15));
    line(out, "virial ratio 2T/|U|",
         d.potential != 0.0 ? fixed(d.virial, 12) : std::string("none (no Coulomb energy)"));
    // A unit vector to ten decimals; rounding noise would show as "-0.0000000000".
    auto component = [](double v) { return fixed(std::fabs(v) < 5e-11 ? 0.0 : v, 10); };
    Vec3 a = d.frame.axis;
    line(out, "rotation axis", "(" + component(a.x) + ", " + component(a.y) + ", " +
                                   component(a.z) + "), " + axis_words(d.frame.source));
    line(out, "tilt", fixed(d.tiltDegrees, 6) + " degrees between the axis and axis 3");
    line(out, "central body", "net force " + sci(d.centralForce, 3) + " (" +
                                  sci(d.centralRelative, 3) + " of its pulls added up)" +
                                  (d.centralBalanced() ? "" : "  <-- above " + sci(kResidualLimit, 0)));
    line(out, "units", "lU = " + sci(t.lU, 6) + ", tU = " + sci(t.vInv * t.lU, 6) +
                           ", mTot = " + sci(t.mTot, 6) + " (units of the parameter file)");
    circle_table(out, d);
  }

  if (!snap.strays.empty()) {
    out << '\n';
    for (std::size_t i = 0; i < snap.strays.size() && i < kStraysShown; ++i) {
      const StrayValue& s = snap.strays[i];
      out << "  note: line " << s.line << ", " << s.where << " is " << sci(s.value, 15)
          << " where " << sci(s.expected, 1) << " is usual\n";
    }
  }
  for (const std::string& w : d.warnings) out << "  warning: " << w << '\n';
  for (const std::string& p : d.problems) out << "  PROBLEM: " << p << '\n';

  out << '\n';
  if (d.passes()) {
    out << "result: consistent and balanced\n";
  } else if (!d.consistent()) {
    out << "result: NOT CONSISTENT (" << d.problems.size() << " problem"
        << (d.problems.size() == 1 ? "" : "s") << ")"
        << (d.balanced() ? "" : ", NOT BALANCED") << '\n';
  } else if (d.worstCircle == 0 || d.circles[d.worstCircle - 1].balanced()) {
    out << "result: NOT BALANCED (the pulls on the central body do not cancel: "
        << sci(d.centralRelative, 3) << ")\n";
  } else if (d.widened()) {
    out << "result: NOT BALANCED (residual " << sci(d.largestResidual, 3) << " above its limit "
        << sci(d.worstLimit, 3) << " in circle " << d.worstCircle << ")\n";
  } else {
    out << "result: NOT BALANCED (largest residual " << sci(d.largestResidual, 3) << " in circle "
        << d.worstCircle << ")\n";
  }
}

}  // namespace inspect
