#pragma once
// Reads free-form records item by item, checking that every item has the kind the layout
// asks for: integers are digits with an optional sign, reals always carry a decimal point.
// A record starts on a fresh line and may go on over as many lines as its items need; what
// follows its last item on that line is not part of it. A program that reads the snapshot a
// record at a time, as free-form reads do, passes over the rest of that line, so a second
// record on the same line would be lost to it: the reader refuses it.
//
// Nothing in the file is trusted to be text of a sensible size: a line longer than
// kLongestLine or holding a NUL byte ends the reading with an error, so that a device such as
// /dev/zero or a binary file is refused after one buffer instead of filling the memory. Lines
// end with LF or CR LF; a carriage return anywhere else means lines that end in CR alone,
// which is said as such. A stream that fails (a read error of the device) ends the reading
// with an error too, never with what looks like the end of the file.
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snapshot {

// Far beyond any line a free-form writer puts out (80 characters), small enough to hold.
inline constexpr std::size_t kLongestLine = 65536;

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
  // `failure`, when given, says why the stream failed (the system's reason), for the message.
  explicit RecordReader(std::istream& in, std::function<std::string()> failure = {});

  // Reads one record of kinds.size() items into items. `record` names it in messages, e.g.
  // "header record" or "particle record 5".
  std::optional<ReadError> read(std::string_view record, const std::vector<ItemKind>& kinds,
                                std::vector<Item>& items);

  // After the last record: fails when anything but blank lines follows.
  std::optional<ReadError> expect_end();

  long line() const { return line_; }
  // Bytes taken from the stream so far, for progress.
  std::uint64_t bytes() const { return bytes_; }

 private:
  enum class LineStatus { line, end, tooLong, binary, carriageReturn, failed };
  LineStatus next_line();                        // the next line into text_
  std::optional<std::string_view> next_token();  // the next item text on the current line
  ReadError line_error(LineStatus status) const;
  bool refill();

  std::istream& in_;
  std::function<std::string()> failure_;
  bool failed_ = false;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // unread part of buffer_
  std::size_t end_ = 0;
  std::string text_;
  std::size_t pos_ = 0;
  long line_ = 0;
  std::uint64_t bytes_ = 0;
};

// Conversions of one item text; each returns an error phrase ("expected a real, found 'x'",
// the text with its control characters escaped) or nothing. A real may be one of the writer's
// texts for values that are not numbers ("1#INF", "1#QNAN", ...): it is read as infinity or
// NaN, for the checks to report.
std::optional<std::string> integer_item(std::string_view text, std::int32_t& value);
std::optional<std::string> real_item(std::string_view text, double& value);

}  // namespace snapshot
