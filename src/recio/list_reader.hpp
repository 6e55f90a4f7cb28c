#pragma once
// Free-form input statements without an error branch: every failure throws RunError.
#include <cstdint>
#include <functional>
#include <string>

namespace recio {

class Io;
class Unit;

// Reads the values of free-form records for one statement. The record source returns 0 and
// the next record, or the error number of why there is none.
class ValueReader {
 public:
  using NextRecord = std::function<int(std::string&)>;
  explicit ValueReader(NextRecord next) : next_(std::move(next)) {}
  // Each returns 0 or the error number; the variable keeps its value on failure and for a null.
  int integer(std::int32_t& v);
  int real(double& v);

 private:
  int next_value(std::string& text, bool& null);
  NextRecord next_;
  std::string record_;
  std::size_t pos_ = 0;
  bool have_record_ = false;
  bool blank_separated_ = false;  // the last value was ended by blanks or by the end of its record
  bool slash_ = false;            // a slash ended the statement
  std::string repeat_text_;
  bool repeat_null_ = false;
  std::int64_t repeats_left_ = 0;
};

// One free-form read statement on a unit.
class ListReader {
 public:
  ListReader(Io& io, int unit);
  ListReader& integer(std::int32_t& v);
  ListReader& real(double& v);
  // Ends the statement: the next statement on the unit starts at the following record.
  void finish() {}

 private:
  void check(int status);
  Unit& unit_;
  ValueReader values_;
};

}  // namespace recio
