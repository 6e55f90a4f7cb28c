#pragma once
// Format texts in column notation: parsed once into a list of descriptors, and walked one
// field at a time by a cursor that reading and writing share.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace recio {

struct Descriptor {
  enum class Kind { Skip, Integer, Real, Text } kind = Kind::Skip;
  char letter = 'X';  // X, I, D, E, F, G or A as written
  int repeat = 1;     // repeat count
  int width = 0;      // w (for X: the columns skipped)
  int digits = 1;     // d of Iw.d or Dw.d; 1 when not written
  bool has_digits = false;
  bool is_field() const { return kind != Kind::Skip; }
};

// A parsed format: the descriptors up to the parenthesis that closes the format (anything
// after it is never looked at) and the point where the format starts again when the items
// outlast it. An invalid text gives an empty format.
class Format {
 public:
  explicit Format(std::string_view text);
  bool valid() const { return valid_; }
  const std::vector<Descriptor>& descriptors() const { return descriptors_; }
  std::size_t reversion() const { return reversion_; }
  // Whether the part from the reversion point on holds a field, so that the format can start
  // again there and still place an item.
  bool fields_after_reversion() const { return fields_after_reversion_; }

 private:
  std::vector<Descriptor> descriptors_;
  std::size_t reversion_ = 0;
  bool valid_ = false;
  bool fields_after_reversion_ = false;
};

// The parsed form of a format text. A statement's format is parsed at its first use and kept
// for every later statement with the same text.
std::shared_ptr<const Format> parsed_format(std::string_view text);

// Where a statement stands in its format: the descriptor in use and the uses of its repeat
// count taken. Reading and writing walk a format alike; they differ only in what a skip and a
// new record do, which each step tells them.
class FormatCursor {
 public:
  explicit FormatCursor(std::shared_ptr<const Format> format) : format_(std::move(format)) {}

  // What lies between the previous field and the next one.
  struct Step {
    const Descriptor* field = nullptr;  // the next field; none when the format cannot give one
    bool new_record = false;  // the format ran out first: the record ends and a new one begins
    std::int64_t skipped = 0;  // columns of skips passed over in the record the field stands in
  };

  // Moves to the next field, passing over skips. At the closing parenthesis the format starts
  // again from its reversion point in a new record; skips passed before that belong to the
  // record that ends and are not counted.
  Step next_field();

 private:
  std::shared_ptr<const Format> format_;
  std::size_t next_ = 0;     // the descriptor to take up next
  std::size_t current_ = 0;  // the field in use
  int uses_left_ = 0;        // further uses of its repeat count
};

}  // namespace recio
