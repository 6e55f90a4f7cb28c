#pragma once
// Fixed-column input statements with an error branch: every step returns a status
// (0 success, -1 end of file, otherwise the error number) instead of ending the run.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "recio/format.hpp"

namespace recio {

class Io;
class Unit;

// Reads the fields of records as a format prescribes, independent of any unit. The record
// source returns 0 and the next record, or the error number of why there is none.
class FieldReader {
 public:
  using NextRecord = std::function<int(std::string&)>;
  FieldReader(std::string_view format, NextRecord next);
  // Each returns 0 or the status of the failure (-1 for an end of file); the variable is left
  // unchanged on failure.
  int integer(std::int32_t& v);
  int real(double& v);
  int text(char* value, std::size_t length);

 private:
  int next_field(Descriptor::Kind kind, Descriptor& field);
  int numeric_text(int width, std::string& text);
  int status_of(int number) const;
  FormatCursor cursor_;
  NextRecord next_;
  std::string record_;
  bool have_record_ = false;
  std::size_t pos_ = 0;  // current column, from 0
};

// One formatted read statement with an error branch on a unit.
class FormatReader {
 public:
  FormatReader(Io& io, int unit, std::string_view format);
  int status() const { return status_; }  // of the begin step
  int integer(std::int32_t& v) { return status_ != 0 ? status_ : fields_.integer(v); }
  int real(double& v) { return status_ != 0 ? status_ : fields_.real(v); }
  int text(char* value, std::size_t length) { return status_ != 0 ? status_ : fields_.text(value, length); }
  int finish() { return status_; }

 private:
  Unit* unit_ = nullptr;
  int status_ = 0;
  FieldReader fields_;
};

}  // namespace recio
