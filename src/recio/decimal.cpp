// Decimal forms of reals and the texts of integer and real output fields.
//
// The snapshot writer turns millions of reals into text, so the hot path works on a fixed
// buffer of digits and allocates only the returned string.
#include "recio/decimal.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <system_error>

namespace recio {
namespace {

constexpr int kFormDigits = 17;           // significant digits of a decimal form
constexpr int kListDigits = 16;           // significant digits shown by a free-form real
constexpr int kListFraction = 15;         // digits after the point of a free-form real
constexpr std::size_t kListWidth = 22;    // width of a free-form exponent-form real
constexpr std::uint64_t kTen17 = 100000000000000000ULL;
constexpr std::uint64_t kTen18 = 1000000000000000000ULL;

// Sign, exponent and digits of a real, held in place.
struct Form {
  bool negative = false;
  bool zero = false;
  int exponent = 0;
  int count = 0;               // digits in use
  char digits[kFormDigits + 1] = {};
  const char* special = nullptr;  // text of a non-finite value
};

constexpr std::uint64_t power_of_five(int k) {
  std::uint64_t p = 1;
  for (int i = 0; i < k; ++i) p *= 5;
  return p;
}

// Writes the decimal digits of v (v < 10^18) without leading zeros; returns their number.
int write_digits(std::uint64_t v, char* out) {
  auto res = std::to_chars(out, out + kFormDigits + 1, v);
  return static_cast<int>(res.ptr - out);
}

void drop_trailing_zeros(Form& f) {
  while (f.count > 1 && f.digits[f.count - 1] == '0') --f.count;
}

// When the exact value of |x| has 18 significant digits, the 18th is a 5 with nothing after
// it: an exact half at the 17th digit, which must round up (the general conversion below
// breaks such a tie to even). Fills the form and returns true in that case.
//
// |x| = m * 2^e with m odd. For e >= 0 an 18-digit half would need m > 2^53, so it cannot
// occur. For e < 0 the exact value is N * 10^-k with k = -e and N = m * 5^k, and N, being
// odd, has no trailing zeros: its digit count is the number of significant digits.
bool round_exact_half(std::uint64_t bits, Form& f) {
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  const int tz = std::countr_zero(m);
  m >>= tz;
  e += tz;
  if (e >= 0) return false;
  const int k = -e;
  if (k > 25) return false;  // 5^26 alone is above 10^18
  const std::uint64_t five = power_of_five(k);
  if (m > (kTen18 - 1) / five) return false;
  const std::uint64_t n = m * five;
  if (n < kTen17) return false;  // 17 digits or fewer: exact already
  std::uint64_t rounded = n / 10 + 1;
  f.exponent = 18 - k;
  if (rounded == kTen17) {
    rounded = 1;
    ++f.exponent;
  }
  f.count = write_digits(rounded, f.digits);
  drop_trailing_zeros(f);
  return true;
}

void make_form(double x, Form& f) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t magnitude = bits & 0x7FFFFFFFFFFFFFFFULL;
  constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ULL;
  if ((magnitude & kExponentMask) == kExponentMask) {
    // Decided on the bits alone: comparing a signalling NaN would raise a fault.
    const std::uint64_t payload = magnitude & 0x000FFFFFFFFFFFFFULL;
    if (payload == 0) {
      f.special = "1#INF";
    } else if (bits == 0xFFF8000000000000ULL) {
      f.special = "1#IND";
    } else if ((payload & 0x0008000000000000ULL) != 0) {
      f.special = "1#QNAN";
    } else {
      f.special = "1#SNAN";
    }
    return;
  }
  if (magnitude == 0) {
    f.zero = true;
    f.count = 1;
    f.digits[0] = '0';
    return;
  }
  f.negative = (bits >> 63) != 0;
  if (round_exact_half(magnitude, f)) return;

  // Correctly rounded to 17 significant digits: "d.dddddddddddddddde+XX".
  char buf[32];
  const double ax = std::bit_cast<double>(magnitude);
  const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, kFormDigits - 1);
  f.digits[0] = buf[0];
  std::memcpy(f.digits + 1, buf + 2, kFormDigits - 1);
  f.count = kFormDigits;
  const char* p = buf + kFormDigits + 2;  // the exponent sign, after the letter
  const bool negative_exponent = *p == '-';
  int e10 = 0;
  for (++p; p < res.ptr; ++p) e10 = e10 * 10 + (*p - '0');
  f.exponent = (negative_exponent ? -e10 : e10) + 1;
  drop_trailing_zeros(f);
}

// Rounds digits[0..count) to m digits, half up, in place. A carry yields m + 1 digits, which
// needs no more room than the digits had, since it can only happen when count > m.
bool round_in_place(char* digits, int& count, int& exponent, bool& negative, int m) {
  if (m < 0) m = 0;
  if (count <= m) return false;
  if (digits[m] < '5') {
    count = m;
    bool all_zero = true;
    for (int i = 0; i < count; ++i) all_zero = all_zero && digits[i] == '0';
    if (all_zero) negative = false;
    return false;
  }
  if (m == 0) {
    digits[0] = '1';
    count = 1;
    return true;
  }
  count = m;
  for (int i = m - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits[0] = '1';
  digits[m] = '0';
  count = m + 1;
  ++exponent;
  return true;
}

bool round_form(Form& f, int m) {
  return round_in_place(f.digits, f.count, f.exponent, f.negative, m);
}

char digit_at(const Form& f, int i) { return i < f.count ? f.digits[i] : '0'; }

// Appends the exponent's sign and at least `width` digits.
char* put_exponent(char* out, int e, int width) {
  *out++ = e < 0 ? '-' : '+';
  unsigned magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  char tmp[12];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = n; i < width; ++i) *out++ = '0';
  while (n > 0) *out++ = tmp[--n];
  return out;
}

}  // namespace

DecimalForm decimal_form(double x) {
  Form f;
  make_form(x, f);
  DecimalForm out;
  if (f.special != nullptr) {
    out.special = f.special;
    return out;
  }
  out.negative = f.negative;
  out.exponent = f.exponent;
  out.digits.assign(f.digits, static_cast<std::size_t>(f.count));
  return out;
}

bool round_digits(DecimalForm& form, int m) {
  int count = static_cast<int>(form.digits.size());
  const bool carried = round_in_place(form.digits.data(), count, form.exponent, form.negative, m);
  form.digits.resize(static_cast<std::size_t>(count));
  return carried;
}

std::string integer_text(std::int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string list_real_text(double x) {
  Form f;
  make_form(x, f);
  char out[32];
  char* p = out;
  if (f.special != nullptr) {
    const std::size_t len = std::strlen(f.special);
    std::memcpy(out, f.special, len);
    std::memset(out + len, '.', kListWidth - len);
    return std::string(out, kListWidth);
  }
  // The form follows the magnitude of the 17-digit value, before it is cut to 16 digits.
  const int n = f.exponent;
  const bool fixed = !f.zero && n >= 1 && n <= 7;
  round_form(f, kListDigits);
  if (f.negative) *p++ = '-';
  if (fixed) {
    // A carry adds a digit in front of the point (f.exponent is then n + 1).
    const int lead = f.exponent;
    for (int i = 0; i < lead; ++i) *p++ = digit_at(f, i);
    *p++ = '.';
    for (int i = 0; i < kListFraction; ++i) *p++ = digit_at(f, lead + i);
  } else {
    *p++ = digit_at(f, 0);
    *p++ = '.';
    for (int i = 1; i <= kListFraction; ++i) *p++ = digit_at(f, i);
    *p++ = 'E';
    p = put_exponent(p, f.zero ? 0 : f.exponent - 1, 3);
  }
  return std::string(out, p);
}

std::string e_field_text(double x, int width, int digits) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  Form f;
  make_form(x, f);
  std::string text;
  if (f.special != nullptr) {
    text = f.special;
    if (text.size() < w) text.append(w - text.size(), '.');
  } else {
    const int d = digits > 0 ? digits : 0;
    round_form(f, d);
    text.reserve(static_cast<std::size_t>(d) + 8);
    if (f.negative) text += '-';
    text += '.';
    for (int i = 0; i < d; ++i) text += digit_at(f, i);
    const int e = f.zero ? 0 : f.exponent;
    char buf[16];
    char* p = buf;
    if (e >= -99 && e <= 99) {
      *p++ = 'E';
      p = put_exponent(p, e, 2);
    } else {
      p = put_exponent(p, e, 3);
    }
    text.append(buf, p);
  }
  if (text.size() > w) return std::string(w, '*');
  return text;
}

}  // namespace recio
