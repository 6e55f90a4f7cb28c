#pragma once
// Format texts in column notation, parsed once into a list of descriptors.
#include <cstddef>
#include <string_view>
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
// outlast it. Invalid texts give an empty format.
class Format {
 public:
  explicit Format(std::string_view text);
  bool valid() const { return valid_; }
  const std::vector<Descriptor>& descriptors() const { return descriptors_; }
  std::size_t reversion() const { return reversion_; }

  // Walks the descriptors one use at a time.
  struct Cursor {
    std::size_t index = 0;  // current descriptor
    int used = 0;           // uses of its repeat count already taken
  };

 private:
  std::vector<Descriptor> descriptors_;
  std::size_t reversion_ = 0;
  bool valid_ = false;
};

}  // namespace recio
