/*
 * Splits free-form records into values and converts them to integers or reals. next_value cuts out
 * one text or null, and the typed methods of ValueReader convert it. ListReader supplies the
 * records from its unit and turns a nonzero status into a RunError. The position, a running repeat
 * and a slash carry over from one value to the next.
 */
#include "recio/list_reader.hpp"

#include "recio/fptraps.hpp"
#include "recio/numtext.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace recio {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == '/'; }

}  // namespace

// Finds the next value of the statement: its text, or a null that leaves the variable as it is.
int ValueReader::next_value(std::string& text, bool& null) {
  text.clear();
  null = false;
  // A running repeat comes before the slash: in "2*5/" the slash is taken along with the first 5,
  // yet the second value must still be 5 before the nulls begin.
  if (repeats_left_ > 0) {
    --repeats_left_;
    text = repeat_text_;
    null = repeat_null_;
    return 0;
  }
  if (slash_) {
    null = true;
    return 0;
  }
  // Skip blanks and empty records; a comma right after a blank-ended value is its separator.
  bool comma_allowed = blank_separated_;
  for (;;) {
    if (!have_record_ || pos_ >= record_.size()) {
      if (int e = next_(record_); e != 0) return e;
      have_record_ = true;
      pos_ = 0;
      continue;
    }
    char c = record_[pos_];
    if (is_blank(c)) {
      ++pos_;
      continue;
    }
    if (c == ',') {
      ++pos_;
      // In "1 , 2" the blank has already ended the 1, so the comma is passed over once and 2 comes
      // next. In "1,,2" the first comma went with the 1, so the second one stands for a null.
      if (comma_allowed) {
        comma_allowed = false;
        continue;
      }
      blank_separated_ = false;
      null = true;
      return 0;
    }
    if (c == '/') {
      ++pos_;
      slash_ = true;
      null = true;
      return 0;
    }
    break;
  }
  // Collect up to a separator; an asterisk ends a repeat count.
  bool repeat_seen = false;
  std::int64_t repeat = 1;
  for (;;) {
    if (pos_ >= record_.size()) {
      have_record_ = false;  // the end of the record is taken with the value
      // The record's end counts as a blank, so a comma opening the next record still belongs to
      // this value.
      blank_separated_ = true;
      break;
    }
    char c = record_[pos_];
    if (c == '*') {
      if (repeat_seen) return err::kSecondRepeat;
      repeat_seen = true;
      ++pos_;
      std::int32_t count = 0;
      // The text so far is the count: "3*7" gives 7 now and leaves two repeats. A bare "*7" parses
      // its empty count as 0 and is refused below.
      if (int e = parse_integer_text(text, count); e != 0) return e;
      if (count <= 0) return err::kZeroRepeat;
      repeat = count;
      text.clear();
      // "3*," stands for three nulls; the separator itself is taken on the next pass.
      if (pos_ >= record_.size() || is_separator(record_[pos_])) null = true;
      continue;
    }
    if (is_separator(c)) {
      ++pos_;
      blank_separated_ = is_blank(c);
      if (c == '/') slash_ = true;
      break;
    }
    text += c;
    ++pos_;
  }
  if (text.empty()) null = true;
  if (repeat > 1) {
    repeats_left_ = repeat - 1;
    repeat_text_ = text;
    repeat_null_ = null;
  }
  return 0;
}

int ValueReader::integer(std::int32_t& v) {
  std::string text;
  bool null = false;
  if (int e = next_value(text, null); e != 0) return e;
  if (null) return 0;
  // front() needs a character: an empty text has already come back as a null.
  if (text.front() == '\'' || text.front() == '"' || text.front() == '(') return err::kCharacterConstant;
  std::int32_t value = 0;
  if (int e = parse_integer_text(text, value); e != 0) return e;
  v = value;
  return 0;
}

int ValueReader::real(double& v) {
  std::string text;
  bool null = false;
  if (int e = next_value(text, null); e != 0) return e;
  if (null) return 0;
  if (text.front() == '\'' || text.front() == '"' || text.front() == '(') return err::kCharacterConstant;
  double value = 0;
  int e;
  {
    TrapsHeld held;
    // With 0 implied fraction digits, "12" reads as 12.
    e = parse_real_text(text, 0, value);
  }
  if (e != 0) return e;
  v = value;
  return 0;
}

// The record source captures this, so the reader has to stay where it was built.
ListReader::ListReader(Io& io, int unit)
    : unit_(io.for_read(unit)), values_([this](std::string& record) { return unit_.read_record(record); }) {}

void ListReader::check(int status) {
  if (status != 0) throw RunError(status, Statement::Read, unit_.name());
}

ListReader& ListReader::integer(std::int32_t& v) {
  check(values_.integer(v));
  return *this;
}

ListReader& ListReader::real(double& v) {
  check(values_.real(v));
  return *this;
}

}  // namespace recio
