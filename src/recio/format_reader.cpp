#include "recio/format_reader.hpp"

#include <algorithm>

#include "recio/fptraps.hpp"
#include "recio/numtext.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace recio {

namespace {
constexpr char kEndOfFileMark = 26;
}

FieldReader::FieldReader(std::string_view format, NextRecord next)
    : cursor_(parsed_format(format)), next_(std::move(next)) {}

int FieldReader::status_of(int number) const {
  return (number == err::kEndOfFile || number == err::kReadAfterEnd) ? kEndOfFile : number;
}

// Carries out the format up to the next field, which must suit the variable's kind. Skips
// stop at the end of the record; at the end of the format reading goes on in the next record
// from the reversion point.
int FieldReader::next_field(Descriptor::Kind kind, Descriptor& field) {
  const FormatCursor::Step step = cursor_.next_field();
  if (step.field == nullptr) return err::kFormatInvalid;
  if (!have_record_ || step.new_record) {
    if (int e = next_(record_); e != 0) return status_of(e);
    have_record_ = true;
    pos_ = 0;
  }
  const auto room = static_cast<std::int64_t>(record_.size() - pos_);
  pos_ += static_cast<std::size_t>(std::min(room, step.skipped));
  field = *step.field;
  if (field.kind != kind) {
    return kind == Descriptor::Kind::Integer ? err::kFormatIntegerForReal : err::kFormatRealForInteger;
  }
  return 0;
}

// Gathers the characters of a numeric field: blanks and tabs left out, a comma ends the field
// early (and is taken), the end of the record ends it (and is not).
int FieldReader::numeric_text(int width, std::string& text) {
  for (int taken = 0; taken < width && pos_ < record_.size(); ++taken) {
    char c = record_[pos_++];
    if (c == ',') break;
    if (c == ' ' || c == '\t') continue;
    if (c == kEndOfFileMark) return kEndOfFile;
    text += c;
  }
  return 0;
}

int FieldReader::integer(std::int32_t& v) {
  Descriptor d;
  if (int s = next_field(Descriptor::Kind::Integer, d); s != 0) return s;
  std::string text;
  if (int s = numeric_text(d.width, text); s != 0) return s;
  std::int32_t value = 0;
  if (int e = parse_integer_text(text, value); e != 0) return e;
  v = value;
  return 0;
}

int FieldReader::real(double& v) {
  Descriptor d;
  if (int s = next_field(Descriptor::Kind::Real, d); s != 0) return s;
  std::string text;
  if (int s = numeric_text(d.width, text); s != 0) return s;
  double value = 0;
  int e;
  {
    TrapsHeld held;
    e = parse_real_text(text, d.digits, value);
  }
  if (e != 0) return e;
  v = value;
  return 0;
}

int FieldReader::text(char* value, std::size_t length) {
  Descriptor d;
  if (int s = next_field(Descriptor::Kind::Text, d); s != 0) return s;
  std::size_t width = d.width > 0 ? static_cast<std::size_t>(d.width) : length;
  std::string field;
  for (std::size_t k = 0; k < width && pos_ < record_.size(); ++k) field += record_[pos_++];
  field.resize(width, ' ');  // a record that ends inside the field is padded with blanks
  if (width >= length) {
    field.erase(0, width - length);
  } else {
    field.resize(length, ' ');
  }
  field.copy(value, length);
  return 0;
}

FormatReader::FormatReader(Io& io, int unit, std::string_view format)
    : fields_(format, [this](std::string& record) {
        return unit_ == nullptr ? err::kEndOfFile : unit_->read_record(record);
      }) {
  try {
    unit_ = &io.for_read(unit);
  } catch (const RunError& e) {
    status_ = e.number;
  }
}

}  // namespace recio
