// The length scale of a picture's plan (picture_plan.hpp): a bar of a round length, or the ruler
// of a logarithmic scale with its ticks and numbers, in bohr radii or picometres when the
// snapshot's units are known.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "inspect/painter.hpp"
#include "inspect/picture_plan.hpp"
#include "snapshot/physical_units.hpp"

namespace inspect {

namespace {

// A length in the scale's unit as a tick label: "0.5", "20", "1000", "2×10⁴", "10⁻³" (the
// exponents raised).
std::string tick_label(double v) {
  char buf[32];
  if (v >= 1e4 || v < 1e-2) {
    int exponent = static_cast<int>(std::floor(std::log10(v) + 1e-9));
    double mantissa = std::round(v / std::pow(10.0, exponent));
    if (mantissa == 1.0) return paint::power_of_ten(exponent);
    std::snprintf(buf, sizeof buf, "%.0f\u00D7", mantissa);
    return buf + paint::power_of_ten(exponent);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return buf;
}

// The ruler of a logarithmic scale: a tick at every value 1 to 9 times a power of ten (those
// that would smear together left out), and numbers on as many as keep apart, the powers of ten
// first, then the fives, twos, threes and the rest.
void ruler_ticks(const RadialScale& r, paint::TextMeasure& measure, double font, LengthScale& s) {
  double inner = r.inner / s.lUPerUnit;
  double outer = r.outer / s.lUPerUnit;
  int first = static_cast<int>(std::floor(std::log10(inner)));
  int last = static_cast<int>(std::ceil(std::log10(outer)));
  auto px = [&](double v) { return r.px(v * s.lUPerUnit); };
  struct Candidate {
    double value;
    int rank;  // 0 for the powers of ten, then 5, 2, 3, the rest
  };
  std::vector<Candidate> values;
  for (int k = first; k <= last; ++k) {
    for (int m = 1; m <= 9; ++m) {
      double v = m * std::pow(10.0, k);
      if (v < inner * (1.0 - 1e-12) || v > outer * (1.0 + 1e-12)) continue;
      values.push_back({v, m == 1 ? 0 : m == 5 ? 1 : m == 2 ? 2 : m == 3 ? 3 : 4});
    }
  }
  // The numbers' extents along the ruler, the centre's "0" first.
  std::vector<std::pair<double, double>> taken;
  double zero = measure.width("0", font) / 2.0;
  taken.push_back({-zero, zero});
  std::vector<double> labelled;
  for (int rank = 0; rank <= 4; ++rank) {
    for (const Candidate& c : values) {
      if (c.rank != rank) continue;
      double half = measure.width(tick_label(c.value), font) / 2.0 + 0.3 * font;
      double lo = px(c.value) - half, hi = px(c.value) + half;
      bool clear = std::none_of(taken.begin(), taken.end(),
                                [&](const auto& t) { return lo < t.second && t.first < hi; });
      if (!clear) continue;
      taken.push_back({lo, hi});
      labelled.push_back(c.value);
    }
  }
  s.ticks.push_back({0.0, "0"});
  double lastPx = 0.0;
  for (const Candidate& c : values) {
    bool isLabelled = std::find(labelled.begin(), labelled.end(), c.value) != labelled.end();
    if (!isLabelled && px(c.value) - lastPx < 2.0) continue;  // minor ticks that would smear
    s.ticks.push_back({px(c.value), isLabelled ? tick_label(c.value) : std::string()});
    lastPx = px(c.value);
  }
}

}  // namespace

LengthScale plan_length_scale(const snapshot::Diagnostics& d, const RadialScale& r, paint::TextMeasure& measure,
                              double font) {
  LengthScale s;
  if (d.units.known) {
    double bohr = snapshot::codata::kBohrRadius / d.units.metre;  // lU per bohr radius
    bool large = r.outer / bohr >= 2.0;
    s.unit = large ? "a0" : "pm";
    s.lUPerUnit = large ? bohr : snapshot::codata::kPicometre / d.units.metre;
  }
  s.bar = round_length(r.outer / s.lUPerUnit);
  if (r.logarithmic) ruler_ticks(r, measure, font, s);
  return s;
}

double round_length(double span) {
  double target = span / 4.0;
  double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  return power;
}

}  // namespace inspect
