#pragma once
// Reads free-form records item by item, checking that every item has the kind the layout
// asks for: integers are digits with an optional sign, reals always carry a decimal point.
// A record starts on a fresh line and may go on over as many lines as its items need.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inspect {

enum class ItemKind { integer, real };

struct Item {
  double real = 0.0;         // the value; an integer item is converted as well
  std::int32_t integer = 0;  // set for integer items
  long line = 0;             // the line the item stands on
};

// Where reading stopped and why; line 0 means the file had no lines at all.
struct ReadError {
  long line = 0;
  std::string what;
};

class RecordReader {
 public:
  explicit RecordReader(std::istream& in) : in_(in) {}

  // Reads one record of kinds.size() items into items. `record` names it in messages, e.g.
  // "header record" or "particle record 5".
  std::optional<ReadError> read(std::string_view record, const std::vector<ItemKind>& kinds,
                                std::vector<Item>& items);

  // After the last record: fails when anything but blank lines follows.
  std::optional<ReadError> expect_end();

  long line() const { return line_; }

 private:
  bool next_line();                              // false at the end of the file
  std::optional<std::string_view> next_token();  // the next item text on the current line

  std::istream& in_;
  std::string text_;
  std::size_t pos_ = 0;
  long line_ = 0;
};

// Conversions of one item text; each returns an error phrase ("expected a real, found 'x'")
// or nothing.
std::optional<std::string> integer_item(std::string_view text, std::int32_t& value);
std::optional<std::string> real_item(std::string_view text, double& value);

}  // namespace inspect
