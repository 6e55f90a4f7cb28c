#pragma once
// Free-form output: integers in 11 columns, reals in 24, texts as they stand, records of at
// most 80 characters continued as the items need.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace recio {

class Io;
class Unit;

// Receives each finished record (without its line end).
class RecordSink {
 public:
  virtual void record(std::string_view chars) = 0;

 protected:
  ~RecordSink() = default;
};

// Lays out the records of one free-form output statement, independent of any unit. Without a
// sink the records are kept and returned by finish().
class ListLayout {
 public:
  explicit ListLayout(RecordSink* sink = nullptr) : sink_(sink) {}
  void integer(std::int32_t v);
  void real(double v);
  void text(std::string_view s);
  // Ends the statement's last record; returns the records kept (empty with a sink).
  const std::vector<std::string>& finish();

 private:
  void end_record();
  void place(std::string_view chars);
  void place_number(std::string_view text, int width);
  RecordSink* sink_;
  std::vector<std::string> records_;
  std::string current_;
  int room_ = 79;
  int owed_blanks_ = 1;
  bool sep_due_ = false;
};

// One free-form output statement on a unit (a numbered unit or kConsoleOutput).
// Throws RunError when the unit cannot be written.
class ListWriter : private RecordSink {
 public:
  ListWriter(Io& io, int unit);
  ListWriter& integer(std::int32_t v);
  ListWriter& real(double v);
  ListWriter& text(std::string_view s);
  void finish();

 private:
  void record(std::string_view chars) override;
  Unit& unit_;
  ListLayout layout_;
};

}  // namespace recio
