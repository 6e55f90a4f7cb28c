/*
 * Builds remarks about parameter records or command line arguments and puts them into words.
 * Record 0 marks an argument, and describe tests for it first, since an argument has neither a
 * record name nor columns.
 */
#include "inputs/warnings.hpp"

#include "formats/parameters.hpp"

namespace inputs {

std::string columns_text(int first, int last) {
  if (first == last) return "column " + std::to_string(first);
  return "columns " + std::to_string(first) + "-" + std::to_string(last);
}

std::string describe(const Warning& w) {
  if (w.record == 0) return "ringinit's command line: " + w.text;
  return formats::record_name(w.record) + ", " + columns_text(w.first_column, w.last_column) + ": " + w.text;
}

Warning field_warning(int record, std::string text) {
  const formats::ParameterRecord& rec = formats::parameter_record(record);
  // The members not listed keep their defaults, so error and risks_a_file start out false.
  return {record, rec.first_column, rec.last_column, std::move(text)};
}

Warning field_error(int record, std::string text) {
  Warning w = field_warning(record, std::move(text));
  w.error = true;
  return w;
}

Warning argument_warning(std::string text) { return {0, 0, 0, std::move(text)}; }

const char* severity(const Warning& w) { return w.error ? "error" : "warning"; }

// Only 1 takes the singular: 0 gives "0 circles".
std::string count_of(long long n, const std::string& singular, const std::string& plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

}  // namespace inputs
