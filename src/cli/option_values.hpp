#pragma once
// Option values taken from their text, so that a refusal can quote the option and the value
// as the user typed them. Each throws cli::Error (Failure::usage) naming both.
#include <cstdint>
#include <string>

namespace cli {

// A whole number from `least` to `most`.
std::int32_t integer_value(const std::string& option, const std::string& text, std::int64_t least, std::int64_t most);

// A finite real number; exponents may be written with D as well as E ("1.5D-3"), as the
// parameter file writes them. A value too small for a double (1e-400), which would read as 0,
// is refused as one too large is.
double real_value(const std::string& option, const std::string& text);

// A finite real number greater than zero.
double positive_value(const std::string& option, const std::string& text);

}  // namespace cli
