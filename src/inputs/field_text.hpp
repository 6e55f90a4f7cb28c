#pragma once
// Values written into fixed-column fields so that the field reads them back unchanged, and
// values shown to the user in their shortest exact form.
#include <optional>
#include <string>
#include <string_view>

#include "formats/parameters.hpp"
#include "model/state.hpp"

namespace inputs {

// The text of a real for a field of `width` columns read with `digits` implied fraction digits,
// in the exponent form of the bundled examples ("1.67262D-27"), with as many digits as the
// field holds; or the plain decimal form when only that keeps the value. None when no text of
// that width reads back exactly as `value` (always for infinity and NaN).
std::optional<std::string> exact_real_field(double value, int width, int digits);

// The text of that width that comes closest to `value` (in the exponent form), for telling the
// user what a field would read instead; empty when not even one digit fits, and for infinity or
// NaN, which no field holds.
std::string closest_real_field(double value, int width);

// What the field reader makes of a field's text; none when it is not a real.
std::optional<double> read_real_field(std::string_view text, int digits);

// The shortest text that converts back to exactly this double ("1.672621923e-27").
std::string shortest(double value);

// A value as the printf pattern (one conversion of a double) shows it: printed("%.3g", x).
std::string printed(const char* pattern, double value);

// Text of a line made visible: tabs as \t, other control and non-ASCII bytes as \xNN.
std::string visible(std::string_view text);

// The text made visible, in double quotes.
std::string in_quotes(std::string_view text);

// The value of a record as read, as the check shows it: a number, or the name in quotes.
std::string value_text(const formats::ParameterRecord& rec, const model::Parameters& par);

}  // namespace inputs
