#include "ringmodel/warnings.hpp"

#include "run/parameters.hpp"

namespace ringmodel {

std::string columns_text(int first, int last) {
  if (first == last) return "column " + std::to_string(first);
  return "columns " + std::to_string(first) + "-" + std::to_string(last);
}

std::string describe(const Warning& w) {
  const run::ParameterRecord& rec = run::parameter_records().at(static_cast<std::size_t>(w.record - 1));
  std::string out = "record " + std::to_string(w.record);
  if (!rec.discarded()) out += " (" + std::string(rec.variable) + ")";
  return out + ", " + columns_text(w.first_column, w.last_column) + ": " + w.text;
}

Warning field_warning(int record, std::string text) {
  const run::ParameterRecord& rec = run::parameter_records().at(static_cast<std::size_t>(record - 1));
  return {record, rec.first_column, rec.last_column, std::move(text)};
}

}  // namespace ringmodel
