#include "recio/format_writer.hpp"

#include "recio/decimal.hpp"
#include "recio/fptraps.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace recio {

FormatLayout::FormatLayout(std::string_view format, RecordSink* sink)
    : sink_(sink), cursor_(parsed_format(format)) {}

void FormatLayout::end_record() {
  owed_blanks_ = 0;  // blanks not followed by text are dropped
  if (sink_ != nullptr) {
    sink_->record(current_);
  } else {
    records_.push_back(current_);
  }
  current_.clear();
}

// Moves to the next field, which must suit the item's kind; skips owe blanks. At the closing
// parenthesis the record ends and the format goes on from its reversion point; the records
// ended on the way stay written when the item then does not suit its field.
const Descriptor& FormatLayout::next_field(Descriptor::Kind kind) {
  const FormatCursor::Step step = cursor_.next_field();
  if (step.field == nullptr) throw RunError(err::kFormatInvalid, Statement::Write, "");
  if (step.new_record) end_record();
  owed_blanks_ += step.skipped;
  if (step.field->kind != kind) {
    throw RunError(kind == Descriptor::Kind::Integer ? err::kFormatIntegerForReal : err::kFormatRealForInteger,
                   Statement::Write, "");
  }
  return *step.field;
}

void FormatLayout::place(std::string_view text, int width) {
  current_.append(static_cast<std::size_t>(owed_blanks_), ' ');
  if (static_cast<int>(text.size()) > width) {
    current_.append(static_cast<std::size_t>(width), '*');
  } else {
    current_.append(static_cast<std::size_t>(width) - text.size(), ' ');
    current_.append(text);
  }
  owed_blanks_ = 0;
}

void FormatLayout::integer(std::int32_t v) {
  const Descriptor& d = next_field(Descriptor::Kind::Integer);
  std::string text = integer_text(v);
  int min_digits = d.has_digits ? d.digits : 1;
  std::size_t sign = v < 0 ? 1 : 0;
  if (static_cast<int>(text.size() - sign) < min_digits) {
    text.insert(sign, static_cast<std::size_t>(min_digits) - (text.size() - sign), '0');
  }
  place(text, d.width);
}

void FormatLayout::real(double v) {
  const Descriptor& d = next_field(Descriptor::Kind::Real);
  std::string text;
  {
    TrapsHeld held;
    text = e_field_text(v, d.width, d.digits);
  }
  place(text, d.width);
}

const std::vector<std::string>& FormatLayout::finish() {
  end_record();
  return records_;
}

FormatWriter::FormatWriter(Io& io, int unit, std::string_view format)
    : unit_(io.for_write(unit)), layout_(format, this) {
  unit_.begin_write();
}

FormatWriter& FormatWriter::integer(std::int32_t v) {
  try {
    layout_.integer(v);
  } catch (const RunError& e) {
    throw RunError(e.number, Statement::Write, e.file.empty() ? unit_.name() : e.file);
  }
  return *this;
}

FormatWriter& FormatWriter::real(double v) {
  try {
    layout_.real(v);
  } catch (const RunError& e) {
    throw RunError(e.number, Statement::Write, e.file.empty() ? unit_.name() : e.file);
  }
  return *this;
}

void FormatWriter::finish() { layout_.finish(); }

void FormatWriter::record(std::string_view chars) { unit_.write_record(chars); }

}  // namespace recio
