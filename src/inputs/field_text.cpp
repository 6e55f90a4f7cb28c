// A field of 11 columns holds "1.67262D-27": six significant digits. A value with more digits
// cannot be written there without changing it, so the text is searched for, not assumed: the
// fewest digits in the exponent form that the field reader turns back into the very same
// double, then padded with the digits the field still has room for (more digits of the same
// double only come closer to it, so they read back the same).
#include "inputs/field_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "recio/numtext.hpp"

namespace inputs {

namespace {

// "%#.{decimals}E" with the exponent letter D, as the examples write reals.
std::string exponent_form(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%#.*E", decimals, value);
  std::string text(buf);
  if (const auto e = text.find('E'); e != std::string::npos) text[e] = 'D';
  return text;
}

std::string plain_form(double value, int decimals) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%#.*f", decimals, value);
  return buf;
}

bool reads_back(const std::string& text, int digits, double value) {
  const std::optional<double> read = read_real_field(text, digits);
  return read && *read == value && std::signbit(*read) == std::signbit(value);
}

}  // namespace

std::optional<double> read_real_field(std::string_view text, int digits) {
  std::string gathered;
  for (char c : text) {
    if (c != ' ' && c != '\t') gathered += c;
  }
  double value = 0.0;
  if (recio::parse_real_text(gathered, digits, value) != 0) return std::nullopt;
  return value;
}

// Each search below takes one more decimal a step, and a text of `width` characters has fewer
// than `width` decimals: every search ends within `width` steps, also for a value whose text
// does not grow with its decimals (infinity and NaN print as "INF" and "NAN" at any precision).
std::optional<std::string> exact_real_field(double value, int width, int digits) {
  if (!std::isfinite(value)) return std::nullopt;
  const std::size_t room = static_cast<std::size_t>(std::max(width, 0));
  for (int decimals = 0; decimals < width && exponent_form(value, decimals).size() <= room; ++decimals) {
    if (reads_back(exponent_form(value, decimals), digits, value)) {
      int fill = decimals;
      while (fill + 1 < width && exponent_form(value, fill + 1).size() <= room) ++fill;
      return exponent_form(value, fill);
    }
  }
  for (int decimals = 0; decimals < width && plain_form(value, decimals).size() <= room; ++decimals) {
    if (reads_back(plain_form(value, decimals), digits, value)) return plain_form(value, decimals);
  }
  return std::nullopt;
}

std::string closest_real_field(double value, int width) {
  std::string best;
  if (!std::isfinite(value)) return best;
  const std::size_t room = static_cast<std::size_t>(std::max(width, 0));
  for (int decimals = 0; decimals < width && exponent_form(value, decimals).size() <= room; ++decimals) {
    best = exponent_form(value, decimals);
  }
  return best;
}

std::string shortest(double value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", byte);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string in_quotes(std::string_view text) { return "\"" + visible(text) + "\""; }

std::string value_text(const formats::ParameterRecord& rec, const model::Parameters& par) {
  switch (rec.kind) {
    case formats::ValueKind::Integer: return std::to_string(par.*rec.integer);
    case formats::ValueKind::Real: return shortest(par.*rec.real);
    case formats::ValueKind::Name: {
      const model::Name12& name = par.*rec.name;
      return in_quotes(std::string_view(name.data(), name.size()));
    }
  }
  return {};
}

std::string printed(const char* pattern, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, value);
  return buf;
}

}  // namespace inputs
