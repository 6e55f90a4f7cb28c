#include "recio/format_writer.hpp"

#include "recio/decimal.hpp"
#include "recio/fptraps.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace recio {

FormatLayout::FormatLayout(std::string_view format, RecordSink* sink) : sink_(sink), format_(format) {}

void FormatLayout::end_record() {
  owed_blanks_ = 0;  // blanks not followed by text are dropped
  if (sink_ != nullptr) {
    sink_->record(current_);
  } else {
    records_.push_back(current_);
  }
  current_.clear();
}

// Moves to the next field, passing over skips; at the closing parenthesis the record ends and
// the format goes on from its reversion point.
const Descriptor& FormatLayout::next_field() {
  const auto& list = format_.descriptors();
  bool has_field = false;
  for (const auto& d : list) has_field = has_field || d.is_field();
  if (!has_field) throw RunError(err::kFormatRealForInteger, Statement::Write, "");
  for (;;) {
    if (started_ && cursor_.index < list.size() && cursor_.used < list[cursor_.index].repeat &&
        list[cursor_.index].is_field()) {
      ++cursor_.used;
      return list[cursor_.index];
    }
    if (started_) {
      ++cursor_.index;
      cursor_.used = 0;
    }
    started_ = true;
    if (cursor_.index >= list.size()) {
      end_record();
      cursor_.index = format_.reversion();
      cursor_.used = 0;
    }
    const Descriptor& d = list[cursor_.index];
    if (!d.is_field()) {
      owed_blanks_ += d.width * d.repeat;
      cursor_.used = d.repeat;
      continue;
    }
    cursor_.used = 1;
    return d;
  }
}

void FormatLayout::place(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) {
    current_.append(static_cast<std::size_t>(owed_blanks_), ' ');
    current_.append(static_cast<std::size_t>(width), '*');
  } else {
    current_.append(static_cast<std::size_t>(owed_blanks_ + width - static_cast<int>(text.size())), ' ');
    current_.append(text);
  }
  owed_blanks_ = 0;
}

void FormatLayout::integer(std::int32_t v) {
  const Descriptor& d = next_field();
  if (d.kind != Descriptor::Kind::Integer) throw RunError(err::kFormatIntegerForReal, Statement::Write, "");
  std::string text = integer_text(v);
  int min_digits = d.has_digits ? d.digits : 1;
  std::size_t sign = v < 0 ? 1 : 0;
  if (static_cast<int>(text.size() - sign) < min_digits) {
    text.insert(sign, static_cast<std::size_t>(min_digits) - (text.size() - sign), '0');
  }
  place(text, d.width);
}

void FormatLayout::real(double v) {
  const Descriptor& d = next_field();
  if (d.kind != Descriptor::Kind::Real) throw RunError(err::kFormatRealForInteger, Statement::Write, "");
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
