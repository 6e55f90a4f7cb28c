// Each value of a model's options from its text, as `ringmodel new` writes it and `build` and
// `design` take it: a whole number in its range, a real, a positive real where zero would make
// every run fail; a new time unit carrying the reference period along.
#include "inputs/model_values.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "cli/failure.hpp"
#include "cli/option_values.hpp"
#include "inputs/field_text.hpp"
#include "inputs/parameter_lines.hpp"

namespace inputs {

namespace {

namespace record = formats::record;

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

std::int64_t least(int number) {
  if (number == record::kNC || number == record::kNQ) return 1;
  if (number == record::kNA) return 0;
  return std::numeric_limits<std::int32_t>::min();
}

// Values that make every run fail: a spacing of computed radii or a reference period of zero
// or below.
bool must_be_positive(int number) { return number == record::kDR || number == record::kTR; }

}  // namespace

bool plain_option(const formats::ParameterRecord& rec) {
  return !rec.option.empty() && rec.number != record::kRadFile && rec.number != record::kIPhs &&
         rec.number != record::kIPhsFile && rec.number != record::kSnapFile;
}

ModelValues model_values(const ModelOptions& o, bool counts) {
  ModelValues m;
  model::Parameters& p = m.par;
  p = formats::default_parameters();
  if (o.nucleons_given && o.text[record::kNA].empty()) {
    throw cli::Error(cli::Failure::usage, o.spelled("--nucleons") +
                                              ": the value is empty; give a whole number, or leave the option "
                                              "out for 2 x nC x nQ");
  }
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    const std::string& text = o.text[rec.number];
    if (!plain_option(rec) || (rec.number == record::kNA && text.empty())) continue;
    if (!counts && (rec.number == record::kNC || rec.number == record::kNQ)) continue;
    const std::string option = o.spelled(rec.option);
    if (rec.kind == formats::ValueKind::Integer) {
      p.*rec.integer = cli::integer_value(option, text, least(rec.number), kMaxCount);
    } else if (must_be_positive(rec.number)) {
      p.*rec.real = cli::positive_value(option, text);
    } else {
      p.*rec.real = cli::real_value(option, text);
    }
  }
  // ringinit divides by the time unit: with 0 every run ends in a division by zero.
  if (p.tU == 0.0) {
    throw cli::Error(cli::Failure::usage, o.spelled("--time-unit") + ": value '" + o.text[record::kTU] +
                                              "' is not a time unit: ringinit divides by tU, and every run would end "
                                              "with a division by zero");
  }
  // tR counts the reference period in time units: a new unit alone keeps the period.
  const model::Parameters defaults = formats::default_parameters();
  if (p.tU != defaults.tU && !o.time_ratio_given) {
    const double period = defaults.tR * defaults.tU;
    p.tR = period / p.tU;
    // The ratio as its field holds it: six significant digits keep the period to as many.
    const formats::ParameterRecord& tR = formats::parameter_record(record::kTR);
    if (std::isfinite(p.tR) && !exact_real_field(p.tR, tR.width(), implied_digits(tR))) {
      p.tR = read_real_field(closest_real_field(p.tR, tR.width()), implied_digits(tR)).value_or(p.tR);
    }
    // A unit of a few hundred orders of magnitude from the period leaves no ratio a double holds.
    if (!std::isfinite(p.tR) || p.tR == 0.0) {
      throw cli::Error(cli::Failure::usage, o.spelled("--time-unit") + " " + o.text[record::kTU] + " without " +
                                                o.spelled("--time-ratio") + ": tR = " + printed("%.6g", period) +
                                                " s / tU, which keeps the reference period, is " + shortest(p.tR) +
                                                " in a double; give " + o.spelled("--time-ratio") + " as well");
    }
    m.notes.push_back(o.spelled("--time-unit") + " " + o.text[record::kTU] + " without " + o.spelled("--time-ratio") +
                      ": tR = " + shortest(p.tR) + " keeps the reference period tR * tU at " +
                      printed("%.6g", p.tR * p.tU) + " s, and with it the radii; give " + o.spelled("--time-ratio") +
                      " to change the period");
  }
  return m;
}

}  // namespace inputs
