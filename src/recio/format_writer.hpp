#pragma once
// Fixed-column output statements: a format text parsed into descriptors, applied item by item.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recio/format.hpp"
#include "recio/list_writer.hpp"

namespace recio {

class Io;
class Unit;

// Lays out the records of one formatted output statement, independent of any unit. Without a
// sink the records are kept and returned by finish(). An item that does not suit its field, or
// finds none in the format, throws RunError (file name empty; the writer fills it in).
class FormatLayout {
 public:
  explicit FormatLayout(std::string_view format, RecordSink* sink = nullptr);
  void integer(std::int32_t v);
  void real(double v);
  const std::vector<std::string>& finish();

 private:
  const Descriptor& next_field(Descriptor::Kind kind);
  void place(std::string_view text, int width);
  void end_record();
  RecordSink* sink_;
  FormatCursor cursor_;
  std::vector<std::string> records_;
  std::string current_;
  std::int64_t owed_blanks_ = 0;
};

// One formatted output statement on a unit. Throws RunError.
class FormatWriter : private RecordSink {
 public:
  FormatWriter(Io& io, int unit, std::string_view format);
  FormatWriter& integer(std::int32_t v);
  FormatWriter& real(double v);
  void finish();

 private:
  void record(std::string_view chars) override;
  Unit& unit_;
  FormatLayout layout_;
};

}  // namespace recio
