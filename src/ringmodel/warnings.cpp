/*
 * Takes a field's column range from the parameter record table and renders warnings as one line of
 * text.
 */
#include "ringmodel/warnings.hpp"

#include "run/parameters.hpp"

namespace ringmodel {

std::string columns_text(int first, int last) {
  if (first == last) return "column " + std::to_string(first);
  return "columns " + std::to_string(first) + "-" + std::to_string(last);
}

std::string describe(const Warning& w) {
  return run::record_name(w.record) + ", " + columns_text(w.first_column, w.last_column) + ": " + w.text;
}

Warning field_warning(int record, std::string text) {
  const run::ParameterRecord& rec = run::parameter_record(record);
  // Positional initialisation follows the member order of Warning; swapped int members would still
  // compile.
  return {record, rec.first_column, rec.last_column, std::move(text)};
}

}  // namespace ringmodel
