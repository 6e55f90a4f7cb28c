#pragma once
// Decimal forms of reals and the texts of integer and real output fields.
#include <cstdint>
#include <string>

namespace recio {

// Sign, exponent and up to 17 digits: the value is 0.d1d2...dk times 10^exponent.
struct DecimalForm {
  bool negative = false;
  int exponent = 0;
  std::string digits;   // no trailing zeros; "0" for zero; empty for a non-finite value
  std::string special;  // "1#INF", "1#QNAN", "1#SNAN" or "1#IND" for a non-finite value
};

// |x| rounded to 17 significant digits, an exact half rounding up; zero gives "0", n = 0.
DecimalForm decimal_form(double x);

// Rounds the digit string to m digits, half up; returns true when the rounding carried.
bool round_digits(DecimalForm& form, int m);

// Integer text: "-" and the digits of the magnitude, no plus sign.
std::string integer_text(std::int64_t v);

// Text of a real in free-form output: fixed form for 1 <= n <= 7, exponent form otherwise.
std::string list_real_text(double x);

// Text of an Ew.d field (without its leading blanks); longer than w means asterisks.
std::string e_field_text(double x, int width, int digits);

}  // namespace recio
