#pragma once
// Conversion of input texts (a field or a free-form value, blanks already removed) to numbers.
#include <cstdint>
#include <string_view>

namespace recio {

// Integer text: optional sign and decimal digits, or base#digits; empty or a lone sign is 0.
// Returns 0 or the error number (6100, 6101, 6302, 6303).
int parse_integer_text(std::string_view text, std::int32_t& value);

// Real text: sign, mantissa, optional exponent (letter E/e/D/d, or a lone sign); without a
// decimal point the last `implied` mantissa digits are the fraction. Empty is 0.0.
// Returns 0 or the error number (6102 beyond the range of a double, 6103 invalid).
int parse_real_text(std::string_view text, int implied, double& value);

}  // namespace recio
