// Labels stand in columns 1 to 58 and column 59 stays blank, so that nothing of a label can run
// into a field or be taken for the start of a value. Records 4 and 11 are read at columns 3 to
// 12 and carry their label after the field.
#include "inputs/parameter_lines.hpp"

#include <string_view>

#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "recio/format.hpp"

namespace inputs {

namespace {

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count. Both callers make sure of this first. For example, "42" in a width of 5 gets three blanks
// before it.
std::string right_aligned(const std::string& text, int width) {
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Tries for a text that reads back as exactly the same double. Failing that, it throws, and the
// closest text serves only to word the message.
std::string real_field(const formats::ParameterRecord& rec, double value, int digits) {
  if (std::optional<std::string> text = exact_real_field(value, rec.width(), digits)) {
    return right_aligned(*text, rec.width());
  }
  const std::string closest = closest_real_field(value, rec.width());
  std::string message = "record " + std::to_string(rec.number) + " (" + std::string(rec.variable) +
                        ") holds " + std::to_string(rec.width()) + " columns (" +
                        std::to_string(rec.first_column) + "-" + std::to_string(rec.last_column) + ")";
  // An empty text means that not even one digit fits, or that the value is infinite or NaN.
  if (closest.empty()) {
    message += ", too few for any text of " + shortest(value);
  } else {
    const std::optional<double> read = read_real_field(closest, digits);
    const std::size_t point = closest.find('.'), letter = closest.find('D');
    // For "1.67262D-27" the point is at index 1 and the D at 7, which gives 6. A minus sign shifts
    // both alike, so the difference holds for negative values too.
    const std::size_t significant = letter - point;  // the digit before the point and those after it
    message += ": the closest text that fits, " + closest + ", reads as " +
               (read ? shortest(*read) : std::string("nothing")) + ", not " + shortest(value) +
               ". Give a value of at most " + std::to_string(significant) + " significant digits";
  }
  throw FieldProblem(rec.number, message);
}

// A minus sign takes a column of its own, so -100 needs a width of 4.
std::string integer_field(const formats::ParameterRecord& rec, std::int32_t value) {
  const std::string text = std::to_string(value);
  if (text.size() > static_cast<std::size_t>(rec.width())) {
    throw FieldProblem(rec.number, "record " + std::to_string(rec.number) + " (" + std::string(rec.variable) +
                                       ") holds " + std::to_string(rec.width()) + " columns, too few for " + text);
  }
  return right_aligned(text, rec.width());
}

// Names are written as they stand, without the blanks a name read from a file carries.
std::string name_field(const formats::ParameterRecord& rec, const model::Name12& value) {
  std::string text(value.data(), value.size());
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // Padding back to the full width turns a name of nothing but blanks into a blank field, which
  // leaves the name to the command line.
  text.resize(static_cast<std::size_t>(rec.width()), ' ');
  return text;
}

}  // namespace

// Takes the digits of the first descriptor that is a field, passing over the others, and gives 0
// when there is none. The search for an exact text needs this number to read its candidates as the
// field will.
int implied_digits(const formats::ParameterRecord& rec) {
  const recio::Format format(rec.format);
  for (const recio::Descriptor& d : format.descriptors()) {
    if (d.is_field()) return d.digits;
  }
  return 0;
}

// A name that is too long is refused, not cut, because a shortened name would point to another
// file.
model::Name12 name_value(int record, std::string_view text) {
  const formats::ParameterRecord& rec = formats::parameter_record(record);
  if (text.size() > static_cast<std::size_t>(rec.width())) {
    throw FieldProblem(record, "record " + std::to_string(record) + " (" + std::string(rec.variable) + ") holds " +
                                   std::to_string(rec.width()) + " characters (columns " +
                                   std::to_string(rec.first_column) + "-" + std::to_string(rec.last_column) +
                                   "): ringinit would read \"" + std::string(text.substr(0, model::kNameWidth)) +
                                   "\" instead. Use a name of at most " + std::to_string(rec.width()) +
                                   " characters, or leave the record "
                                   "blank (an empty name) and give the name as ringinit's command-line argument");
  }
  model::Name12 name;
  // The copy below neither pads nor ends the text, so the blanks must be there first. An empty
  // text leaves the whole name blank.
  name.fill(' ');
  text.copy(name.data(), text.size());
  return name;
}

// Gives one line per record in table order. A FieldProblem from any field passes straight through,
// so a caller never receives a partial list.
std::vector<std::string> parameter_lines(const model::Parameters& par) {
  std::vector<std::string> lines;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    std::string field;
    switch (rec.kind) {
      case formats::ValueKind::Integer: field = integer_field(rec, par.*rec.integer); break;
      case formats::ValueKind::Real: field = real_field(rec, par.*rec.real, implied_digits(rec)); break;
      case formats::ValueKind::Name: field = name_field(rec, par.*rec.name); break;
    }
    const std::string_view label = rec.label;
    if (rec.first_column <= 3) {
      lines.push_back("  " + field + "  " + std::string(label));
    } else {
      std::string line(label);
      // The label is padded or cut to end just before the field. With a first column of 60 it
      // becomes 59 characters, and the field starts at column 60 whatever the label's length.
      line.resize(static_cast<std::size_t>(rec.first_column - 1), ' ');
      lines.push_back(line + field);
    }
  }
  return lines;
}

}  // namespace inputs
