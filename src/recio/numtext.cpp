// Conversion of input texts (blanks already removed) to integers and reals.
#include "recio/numtext.hpp"

#include <bit>
#include <cstdlib>

#include "recio/fptraps.hpp"
#include "recio/status.hpp"

namespace recio {
namespace {

constexpr std::uint64_t kIntegerLimit = 2147483648ULL;  // magnitude of the most negative integer
constexpr std::uint64_t kSaturated = kIntegerLimit + 1;  // any magnitude beyond the range
constexpr int kSignificantDigits = 25;                   // mantissa digits that count for a real
constexpr std::int64_t kExponentClamp = 100000;          // far beyond the range of a double

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// Value of a digit of a base#digits text, or -1.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// Adds a digit to a magnitude that stops growing once it is out of range.
std::uint64_t accumulate(std::uint64_t magnitude, std::uint64_t base, int digit) {
  if (magnitude >= kSaturated) return kSaturated;
  const std::uint64_t next = magnitude * base + static_cast<std::uint64_t>(digit);
  return next > kSaturated ? kSaturated : next;
}

int store_integer(bool negative, std::uint64_t magnitude, std::int32_t& value) {
  if (magnitude > (negative ? kIntegerLimit : kIntegerLimit - 1)) return err::kIntegerOverflow;
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  value = static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
  return kOk;
}

// The digits after the '#' of a base#digits text.
int parse_based(std::string_view digits, std::uint64_t base, bool negative, std::int32_t& value) {
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c == '#') return err::kSecondHash;
    const int d = digit_value(c);
    if (d < 0 || static_cast<std::uint64_t>(d) >= base) return err::kIntegerInvalid;
    magnitude = accumulate(magnitude, base, d);
  }
  return store_integer(negative, magnitude, value);
}

std::int64_t clamp_exponent(std::int64_t e) {
  if (e > kExponentClamp) return kExponentClamp;
  if (e < -kExponentClamp) return -kExponentClamp;
  return e;
}

}  // namespace

int parse_integer_text(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && is_sign(text[i])) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      magnitude = accumulate(magnitude, 10, c - '0');
    } else if (c == '#') {
      std::uint64_t base = magnitude == 0 ? 16 : magnitude;
      if (base < 2 || base > 36) return err::kBadBase;
      return parse_based(text.substr(i + 1), base, negative, value);
    } else {
      return err::kIntegerInvalid;
    }
  }
  return store_integer(negative, magnitude, value);
}

int parse_real_text(std::string_view text, int implied, double& value) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && is_sign(text[i])) {
    negative = text[i] == '-';
    ++i;
  }

  // Mantissa: the value is the kept significant digits times 10^scale.
  char number[kSignificantDigits + 32];
  int kept = 0;
  std::int64_t scale = 0;
  bool any_digit = false;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (point) return err::kRealInvalid;
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (kept == 0 && c == '0') {
      if (point) --scale;  // a leading zero of the fraction only moves the point
    } else if (kept < kSignificantDigits) {
      number[kept++] = c;
      if (point) --scale;
    } else if (!point) {
      ++scale;  // a digit beyond those that count still adds to the magnitude
    }
  }
  if (!point) scale -= implied;

  // Exponent: a letter with an optional sign, or a sign alone, then at least one digit.
  if (i < n) {
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      if (i < n && is_sign(text[i])) ++i;
    } else if (is_sign(c)) {
      ++i;
    } else {
      return err::kRealInvalid;
    }
    const bool negative_exponent = text[i - 1] == '-';
    if (i == n || !any_digit) return err::kRealInvalid;
    std::int64_t e = 0;
    for (; i < n; ++i) {
      if (!is_digit(text[i])) return err::kRealInvalid;
      e = clamp_exponent(e * 10 + (text[i] - '0'));
    }
    scale += negative_exponent ? -e : e;
  }

  if (kept == 0) {
    value = negative ? -0.0 : 0.0;
    return kOk;
  }

  // "[-]digits e scale": no decimal point, so the conversion does not depend on the locale.
  char buf[sizeof number + 2];
  std::size_t len = 0;
  if (negative) buf[len++] = '-';
  for (int k = 0; k < kept; ++k) buf[len++] = number[k];
  buf[len++] = 'e';
  std::int64_t e = clamp_exponent(scale);
  if (e < 0) {
    buf[len++] = '-';
    e = -e;
  }
  char tmp[24];
  int t = 0;
  do {
    tmp[t++] = static_cast<char>('0' + e % 10);
    e /= 10;
  } while (e != 0);
  while (t > 0) buf[len++] = tmp[--t];
  buf[len] = '\0';

  double result = 0.0;
  {
    // An overflowing conversion raises the overflow flag; it is reported as a read error.
    TrapsHeld held;
    result = std::strtod(buf, nullptr);
  }
  const auto bits = std::bit_cast<std::uint64_t>(result);
  if ((bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL) return err::kRealOverflow;
  value = result;
  return kOk;
}

}  // namespace recio
