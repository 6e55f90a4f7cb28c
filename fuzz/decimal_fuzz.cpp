// Fuzz target: the decimal texts of reals. Eight bytes are the bits of a double, two more the
// width and digits of an exponent field. Each text is checked against a reference made from
// the exact decimal expansion of the value (rounded half up to 17 digits, then half up to the
// digits the text shows), and read back by the program's own input conversion, which must
// give exactly the reference value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recio/decimal.hpp"
#include "recio/numtext.hpp"

namespace {

struct Digits {
  std::string digits;  // significant digits, no trailing zeros ("0" for zero)
  int exponent = 0;    // value = 0.digits * 10^exponent
};

// Rounds a digit string half up to m >= 1 digits.
void round_half_up(Digits& d, std::size_t m) {
  if (d.digits.size() <= m) return;
  const bool up = d.digits[m] >= '5';
  d.digits.resize(m);
  if (up) {
    std::size_t i = m;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// The exact decimal expansion of |x| (a double has at most 767 significant digits).
Digits exact_digits(double x) {
  static char buf[900];
  std::snprintf(buf, sizeof buf, "%.800e", std::fabs(x));
  Digits d;
  d.digits += buf[0];
  const char* p = buf + 2;
  while (*p != 'e') d.digits += *p++;
  d.exponent = std::atoi(p + 1) + 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits == "0") d.exponent = 0;
  return d;
}

double value_of(bool negative, const Digits& d) {
  const std::string text = std::string(negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
  return std::strtod(text.c_str(), nullptr);
}

// The text read back must be the reference value; a reference beyond the range of a double
// (the largest values rounded up) must fail as a real overflow.
void check_read_back(const std::string& text, double expected) {
  double v = 0;
  const int status = recio::parse_real_text(text, 0, v);
  if (std::isinf(expected)) {
    if (status != 6102) std::abort();
    return;
  }
  if (status != 0 || std::memcmp(&v, &expected, sizeof v) != 0) std::abort();
}

void check_special(const std::string& text, const std::string& special) {
  if (text.compare(0, special.size(), special) != 0) std::abort();
  for (std::size_t i = special.size(); i < text.size(); ++i) {
    if (text[i] != '.') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  double x;
  std::memcpy(&x, data, sizeof x);
  const int width = size > 8 ? data[8] % 40 : 13;
  const int digits = size > 9 ? data[9] % 22 : 4;

  const recio::DecimalForm form = recio::decimal_form(x);
  const std::string list = recio::list_real_text(x);
  const std::string field = recio::e_field_text(x, width, digits);

  if (x != x || x - x != 0.0) {  // not finite
    if (form.special.empty() || !form.digits.empty()) std::abort();
    if (list.size() != 22) std::abort();
    check_special(list, form.special);
    if (field.size() != static_cast<std::size_t>(width)) std::abort();
    if (form.special.size() > field.size()) {
      if (field.find_first_not_of('*') != std::string::npos) std::abort();
    } else {
      check_special(field, form.special);
    }
    return 0;
  }

  // The 17-digit decimal form.
  Digits d17 = exact_digits(x);
  const bool negative = x < 0;
  round_half_up(d17, 17);
  if (form.digits != d17.digits || (d17.digits != "0" && form.exponent != d17.exponent)) std::abort();
  if (form.negative != negative) std::abort();

  // The free-form text shows 16 digits; its form follows the 17-digit exponent.
  Digits d16 = d17;
  round_half_up(d16, 16);
  const bool zero = x == 0;
  const bool fixed = !zero && d17.exponent >= 1 && d17.exponent <= 7;
  const std::size_t sign = negative ? 1 : 0;
  const std::size_t expected_length = fixed ? static_cast<std::size_t>(d16.exponent) + 16 + sign : 22 + sign;
  if (list.size() != expected_length) std::abort();
  if (fixed != (list.find('E') == std::string::npos)) std::abort();
  check_read_back(list, zero ? 0.0 : value_of(negative, d16));

  // The exponent field: asterisks when the text does not fit, otherwise d digits after the point.
  if (digits >= 1) {
    if (field.find_first_not_of('*') == std::string::npos) {
      const std::size_t exponent_part = 4;
      if (field.size() != static_cast<std::size_t>(width)) std::abort();
      if (sign + 1 + static_cast<std::size_t>(digits) + exponent_part <= static_cast<std::size_t>(width)) std::abort();
    } else {
      Digits dd = d17;
      round_half_up(dd, static_cast<std::size_t>(digits));
      const double expected = zero ? 0.0 : value_of(negative && dd.digits != "0", dd);
      check_read_back(field, expected);
      if (field[sign] != '.') std::abort();
    }
  }
  return 0;
}
