/*
 * Turns a format text into a flat list of descriptors by recursive descent, then walks that list
 * one field at a time. Groups are copied out as often as their count says, while a field's own
 * repeat count stays in its descriptor and is counted down by the cursor. Parsed formats are
 * constant and shared through a table under a mutex, so each cursor keeps its own position.
 */
#include "recio/format.hpp"

#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace recio {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  void skip_blanks() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t')) ++i_;
  }
  bool at(char c) {
    skip_blanks();
    return i_ < t_.size() && t_[i_] == c;
  }
  // Leaves n unchanged when it returns false, so a caller's default survives a missing number. The
  // limit is tested at each digit, before v could overflow.
  bool number(int& n) {
    skip_blanks();
    if (i_ >= t_.size() || !std::isdigit(static_cast<unsigned char>(t_[i_]))) return false;
    long v = 0;
    while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) {
      v = v * 10 + (t_[i_] - '0');
      if (v > 1000000) return false;
      ++i_;
    }
    n = static_cast<int>(v);
    return true;
  }
  char letter() {
    skip_blanks();
    if (i_ >= t_.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(t_[i_++])));
  }

  // Parses a list of items up to its closing parenthesis into `out`; `depth` 0 is the format.
  bool list(std::vector<Descriptor>& out, std::size_t& reversion, int depth) {
    for (;;) {
      int repeat = 1;
      bool has_repeat = number(repeat);
      if (at('(')) {
        ++i_;
        std::vector<Descriptor> group;
        std::size_t inner = 0;
        if (!list(group, inner, depth + 1)) return false;
        // Taken before the copies go in, so it marks the first of them; a later top-level group
        // overwrites it. In "(I5,2(X,E10.3))" it becomes 1, and the restarted format runs through
        // both copies of the group.
        if (depth == 0) reversion = out.size();
        for (int k = 0; k < repeat && k < 1000; ++k) out.insert(out.end(), group.begin(), group.end());
      } else {
        Descriptor d;
        char c = letter();
        switch (c) {
          // The number before X counts columns, so it moves to width: 3X becomes width 3, repeat
          // 1.
          case 'X': d.kind = Descriptor::Kind::Skip; d.width = has_repeat ? repeat : 1; repeat = 1; break;
          case 'I': d.kind = Descriptor::Kind::Integer; break;
          case 'D': case 'E': case 'F': case 'G': d.kind = Descriptor::Kind::Real; break;
          case 'A': d.kind = Descriptor::Kind::Text; break;
          default: return false;
        }
        d.letter = c;
        d.repeat = repeat < 1 ? 1 : repeat;
        if (c != 'X') {
          // Only A may go without a width, which then stays 0.
          if (!number(d.width) && c != 'A') return false;
          if (at('.')) {
            ++i_;
            if (!number(d.digits)) return false;
            d.has_digits = true;
          } else if (c != 'I' && c != 'A') {
            d.digits = 0;
          }
        }
        out.push_back(d);
      }
      if (at(',')) {
        ++i_;
        continue;
      }
      if (at(')')) {
        ++i_;
        return true;
      }
      return false;
    }
  }

  bool open() {
    if (!at('(')) return false;
    ++i_;
    return true;
  }

 private:
  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

Format::Format(std::string_view text) {
  Parser p(text);
  if (!p.open()) return;
  valid_ = p.list(descriptors_, reversion_, 0);
  // A failed parse can leave the descriptors read before the error, and these must not be used.
  if (!valid_) {
    descriptors_.clear();
    reversion_ = 0;
    return;
  }
  for (std::size_t i = reversion_; i < descriptors_.size(); ++i) {
    fields_after_reversion_ = fields_after_reversion_ || descriptors_[i].is_field();
  }
}

std::shared_ptr<const Format> parsed_format(std::string_view text) {
  // The program uses a handful of fixed formats; the table is bounded all the same, and a text
  // beyond it is parsed for its statement alone.
  constexpr std::size_t kKept = 64;
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<const Format>, std::less<>> kept;
  const std::lock_guard<std::mutex> lock(guard);
  // Invalid formats are kept and found here too.
  if (auto found = kept.find(text); found != kept.end()) return found->second;
  auto format = std::make_shared<const Format>(text);
  if (kept.size() < kKept) kept.emplace(std::string(text), format);
  return format;
}

FormatCursor::Step FormatCursor::next_field() {
  Step step;
  if (!format_->valid()) return step;
  const std::vector<Descriptor>& list = format_->descriptors();
  // A repeated field comes back with no skips and no new record, since nothing lies between its
  // uses.
  if (uses_left_ > 0) {
    --uses_left_;
    step.field = &list[current_];
    return step;
  }
  for (;;) {
    if (next_ == list.size()) {
      // Starting again where no field follows would end record after record for ever.
      if (!format_->fields_after_reversion()) return Step{};
      step.new_record = true;
      step.skipped = 0;
      next_ = format_->reversion();
    }
    current_ = next_++;
    const Descriptor& d = list[current_];
    if (!d.is_field()) {
      step.skipped += static_cast<std::int64_t>(d.width) * d.repeat;
      continue;
    }
    // This call is the first use: 3I5 leaves 2 for later calls.
    uses_left_ = d.repeat - 1;
    step.field = &d;
    return step;
  }
}

}  // namespace recio
