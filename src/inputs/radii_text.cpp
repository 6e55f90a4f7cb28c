/*
 * Turns radii into text and back: radii_text numbers the records and takes each value's digits
 * from radius_text, whose output read_radius parses again.
 */
#include "inputs/radii_text.hpp"

#include <charconv>
#include <cstddef>
#include <system_error>

#include "recio/numtext.hpp"

namespace inputs {

std::string radius_text(double R) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, R);
  if (res.ec != std::errc()) return "nan";  // no finite radius is that long
  // to_chars writes no terminating null, so the string's end comes from res.ptr.
  return std::string(buf, res.ptr);
}

std::optional<double> read_radius(const std::string& text) {
  double value = 0.0;
  // A free-form real has no implied decimal point.
  if (recio::parse_real_text(text, 0, value) != 0) return std::nullopt;
  return value;
}

std::string radii_text(const std::vector<double>& R) {
  std::string out;
  const std::string last = std::to_string(R.size());
  for (std::size_t i = 0; i < R.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // Right-aligns the circle numbers: with 12 radii, "1" gets one blank before it and "12" none.
    // No number is longer than the last, so the subtraction cannot wrap.
    out.append(last.size() - number.size(), ' ');
    out += number;
    out += "  ";
    out += radius_text(R[i]);
    out += '\n';
  }
  return out;
}

}  // namespace inputs
