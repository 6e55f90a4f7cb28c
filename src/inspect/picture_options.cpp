/*
 * Turns text into picture settings and works out the smallest text size. A size is split into a
 * unit suffix and one or two numbers, each number is checked on its own, and the results are
 * converted to points and then tested against the limits. Failures come back as values: a message
 * for a size, an empty optional for a panel choice.
 */
#include "inspect/picture_options.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace inspect {

namespace {

struct Unit {
  const char* name;
  double points;  // points per unit
  bool pixels;
};

constexpr Unit kUnits[] = {{"px", 1.0, true},
                           {"pt", 1.0, false},
                           {"in", 72.0, false},
                           {"cm", 72.0 / 2.54, false},
                           {"mm", 72.0 / 25.4, false}};

// A positive finite number that is the whole of `text`.
std::optional<double> positive(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // strtod needs a terminating null, which a string_view does not promise, so the text is copied.
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Stopping short of the end rejects "3.4abc"; the finite test rejects overflow, and !(v > 0.0)
  // rejects zero and negatives.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || !(v > 0.0)) return std::nullopt;
  return v;
}

}  // namespace

double PictureOptions::font() const {
  // A width of 500 gives 5, raised to 7; an explicit fontSize is not raised.
  return fontSize > 0.0 ? fontSize : std::max(kLeastFont, width / 100.0);
}

std::variant<PictureSize, std::string> parse_picture_size(std::string_view text) {
  const Unit* unit = &kUnits[0];
  std::string_view numbers = text;
  for (const Unit& u : kUnits) {
    std::string_view name = u.name;
    // The strict size test leaves at least one character for the number.
    if (text.size() > name.size() && text.substr(text.size() - name.size()) == name) {
      unit = &u;
      numbers = text.substr(0, text.size() - name.size());
      break;
    }
  }
  std::size_t times = numbers.find('x');
  std::optional<double> width = positive(numbers.substr(0, times));
  // An omitted height becomes 0, while an empty one, as in "100x", stays an error.
  std::optional<double> height = times == std::string_view::npos
                                     ? std::optional<double>(0.0)
                                     : positive(numbers.substr(times + 1));
  if (!width || !height) {
    return std::string(
        "give a width, or a width and a height, and a unit: 3.4in, 3.4x2.6in, "
        "8.6cm, 1600x900 (pixels), 300pt");
  }
  // "3.4x2.6in" becomes 244.8 by 187.2 points.
  PictureSize size{*width * unit->points, *height * unit->points, unit->pixels};
  double largest = unit->pixels ? kLargestPixels : kLargestPoints;
  for (double side : {size.width, size.height}) {
    // Only an omitted height can be 0 here, since positive() refuses zero.
    if (side == 0.0) continue;
    if (side < kSmallestPoints) {
      return "a side of " + std::string(text) + " is below 72 points (1 inch, 72 pixels)";
    }
    if (side > largest) {
      return std::string(text) + " is larger than the largest picture, " +
             (unit->pixels ? "16384 pixels" : "200 inches") + " a side";
    }
  }
  return size;
}

// Matching is exact and case-sensitive; other text, empty included, gives nullopt.
std::optional<Panels> parse_panels(std::string_view text) {
  if (text == "face") return Panels::face;
  if (text == "edge") return Panels::edge;
  if (text == "both") return Panels::both;
  return std::nullopt;
}

}  // namespace inspect
