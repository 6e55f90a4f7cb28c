#pragma once
// Option values taken from their text, so that an error can quote the option and the value as
// the user typed them.
#include <cstdint>
#include <string>

namespace ringmodel {

// A whole number from `min` to `max`. Throws CLI::ValidationError naming the option and value.
std::int32_t integer_value(const std::string& option, const std::string& text, std::int64_t min, std::int64_t max);

// A finite real number. Throws CLI::ValidationError naming the option and value.
double real_value(const std::string& option, const std::string& text);

}  // namespace ringmodel
