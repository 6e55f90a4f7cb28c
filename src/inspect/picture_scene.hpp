#pragma once
// What the parts of the picture share while it is drawn, and the text helpers they use.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "inspect/painter.hpp"
#include "inspect/picture_layout.hpp"
#include "inspect/picture_plan.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace inspect::paint {

// The picture being drawn: where it goes, what it shows, and where everything was planned.
struct Scene {
  Painter& paint;
  const snapshot::Snapshot& snap;
  const snapshot::Diagnostics& d;
  const PicturePlan& plan;
  const Layout& layout;
  const PictureTexts& texts;
};

// The rows of the legend: what the marks mean, and the units, energies and the verdict.
std::vector<LegendRow> legend_keys(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                   const PicturePlan& plan);
std::vector<LegendRow> legend_values(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d);
// A narrow figure's key: the marks in a few words each, the radii, the tilt and the verdict.
std::vector<LegendRow> compact_key(const snapshot::Snapshot& snap, const snapshot::Diagnostics& d,
                                   const PicturePlan& plan);

// The legend under the panels, in the columns the layout gave it, or a figure's key.
void legend(Scene& s);

// A number or two in a printf pattern, for the captions.
inline std::string format(const char* pattern, double a) {
  char buf[160];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

inline std::string format(const char* pattern, double a, double b) {
  char buf[200];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// "1st", "2nd", "17th", ...
inline std::string ordinal(std::size_t n) {
  std::size_t tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

}  // namespace inspect::paint
