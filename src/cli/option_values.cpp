/*
 * Turns the text of an option into a checked number. Each function converts the whole text and
 * hands what is malformed or out of range to refuse(), which throws, so a value that is returned
 * has passed the checks. positive_value() adds its own test to those of real_value().
 */
#include "cli/option_values.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/failure.hpp"

namespace cli {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& text, const std::string& what) {
  throw Error(Failure::usage, option + ": value '" + text + "' is not " + what);
}

}  // namespace

std::int32_t integer_value(const std::string& option, const std::string& text, std::int64_t least, std::int64_t most) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < least || value > most) {
    refuse(option, text, "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  // The narrowing keeps the value only while the caller's `least` and `most` themselves fit in 32
  // bits.
  return static_cast<std::int32_t>(value);
}

double real_value(const std::string& option, const std::string& text) {
  std::string plain = text;
  // strtod knows no D exponent: "1.5D-3" is read as "1.5E-3", 0.0015, while `text` stays as typed
  // for the message.
  for (char& c : plain) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  char* end = nullptr;
  // strtod does not clear errno on success, so an older ERANGE would make a plain 0 look too
  // small.
  errno = 0;
  const double value = std::strtod(plain.c_str(), &end);
  if (plain.empty() || end != plain.c_str() + plain.size() || !std::isfinite(value)) {
    refuse(option, text, "a finite number");
  }
  // A value too small for a double would be taken as 0, as silently as one too large would be
  // taken as infinite: both are refused.
  if (value == 0.0 && errno == ERANGE) refuse(option, text, "a number a double can hold (it is too small, not 0)");
  return value;
}

double positive_value(const std::string& option, const std::string& text) {
  const double value = real_value(option, text);
  if (!(value > 0.0)) refuse(option, text, "a positive finite number");
  return value;
}

}  // namespace cli
