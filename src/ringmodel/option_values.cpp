/*
 * Turns the text of an option into a number and accepts it only when the whole text is used up and
 * the value passes the checks; anything else throws with the original text quoted.
 */
#include "ringmodel/option_values.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <CLI/CLI.hpp>

namespace ringmodel {

std::int32_t integer_value(const std::string& option, const std::string& text, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A leading blank or plus sign fails, since from_chars takes neither, and "12x" stops before the
  // end.
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    throw CLI::ValidationError(option, "value '" + text + "' is not a whole number from " + std::to_string(min) +
                                           " to " + std::to_string(max));
  }
  return static_cast<std::int32_t>(value);
}

double real_value(const std::string& option, const std::string& text) {
  // Exponents with the letter D (1.5D-3) are taken as well, as the parameter file writes them.
  std::string plain = text;
  for (char& c : plain) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  char* end = nullptr;
  const double value = std::strtod(plain.c_str(), &end);
  // strtod overflows to infinity, so 1E999 is refused here.
  if (plain.empty() || end != plain.c_str() + plain.size() || !std::isfinite(value)) {
    throw CLI::ValidationError(option, "value '" + text + "' is not a finite number");
  }
  return value;
}

}  // namespace ringmodel
