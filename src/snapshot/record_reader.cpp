#include "snapshot/record_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "snapshot/text_form.hpp"

namespace snapshot {

namespace {

constexpr std::size_t kChunk = 1 << 16;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string q = "'";
  q.append(terminal_text(text.substr(0, kShown)));
  if (text.size() > kShown) q += "...";
  q += "'";
  return q;
}

// Digits with an optional sign: the form of an integer item.
bool integer_form(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
  }
  return true;
}

// Sign, digits with one decimal point and at least one digit, then optionally an exponent
// letter (E, e, D or d) with a signed exponent. `canonical` receives the same number in the
// form the conversion takes: no plus sign in front, "e" for the exponent letter.
bool real_form(std::string_view t, std::string& canonical) {
  std::size_t i = 0;
  canonical.clear();
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') canonical += '-';
    ++i;
  }
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (is_digit(c)) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    canonical += c;
  }
  if (!point || digits == 0) return false;
  if (i == t.size()) return true;
  char e = t[i];
  if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
  canonical += 'e';
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) canonical += t[i++];
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
    canonical += t[i];
  }
  return true;
}

// The texts a writer puts out for values that are not finite: "1#INF", "1#QNAN", "1#SNAN" or
// "1#IND", padded with dots.
std::optional<double> special_real(std::string_view t) {
  std::size_t end = t.find_last_not_of('.');
  std::string_view word = end == std::string_view::npos ? std::string_view{} : t.substr(0, end + 1);
  if (word == "1#INF") return std::numeric_limits<double>::infinity();
  if (word == "1#QNAN" || word == "1#SNAN" || word == "1#IND") {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> integer_item(std::string_view text, std::int32_t& value) {
  if (!integer_form(text)) {
    std::string dummy;
    if (real_form(text, dummy) || special_real(text)) {
      return "expected an integer, found the real " + quoted(text);
    }
    return "expected an integer, found " + quoted(text);
  }
  std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc{} || end != digits.data() + digits.size()) {
    return "the integer " + quoted(text) + " is beyond the 32-bit range";
  }
  return std::nullopt;
}

std::optional<std::string> real_item(std::string_view text, double& value) {
  if (text.empty() || text[0] == '1') {
    if (auto special = special_real(text)) {
      value = *special;
      return std::nullopt;
    }
  }
  // One buffer per thread: a million particles make sixteen million items.
  thread_local std::string canonical;
  if (!real_form(text, canonical)) {
    if (integer_form(text)) return "expected a real, found the integer " + quoted(text);
    return "expected a real, found " + quoted(text);
  }
  // The text is already checked, so the conversion only decides the value.
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large, or so small that it underflows: the C conversion tells the two apart and
    // gives zero or a subnormal for the second, which is what the text means.
    value = std::strtod(canonical.c_str(), nullptr);
  } else if (ec != std::errc{} || end != last) {
    return "expected a real, found " + quoted(text);
  }
  if (std::isinf(value)) return "the real " + quoted(text) + " is beyond the range of a double";
  return std::nullopt;
}

RecordReader::RecordReader(std::istream& in, std::function<std::string()> failure)
    : in_(in), failure_(std::move(failure)), buffer_(kChunk) {}

bool RecordReader::refill() {
  if (failed_) return false;
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  start_ = 0;
  end_ = static_cast<std::size_t>(in_.gcount());
  bytes_ += end_;
  // A failing device is not the end of the file: what was read before the failure is not
  // used either, as the file's rest is unknown.
  if (in_.bad()) {
    failed_ = true;
    end_ = 0;
  }
  return end_ > 0;
}

RecordReader::LineStatus RecordReader::next_line() {
  text_.clear();
  pos_ = 0;
  bool any = false;
  for (;;) {
    if (start_ == end_ && !refill()) {
      if (failed_) return LineStatus::failed;
      if (!any) return LineStatus::end;
      break;  // a last line without a line end
    }
    any = true;
    const char* from = buffer_.data() + start_;
    const void* nl = std::memchr(from, '\n', end_ - start_);
    std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - from)
                          : end_ - start_;
    if (text_.size() + take > kLongestLine || std::memchr(from, '\0', take) != nullptr) {
      ++line_;  // the error names the line it is about
      if (std::memchr(from, '\0', take) != nullptr) return LineStatus::binary;
      // A file whose lines end in CR alone is one long line: say why. A CR right before the
      // line feed belongs to the line end.
      std::size_t inside = nl && take > 0 && from[take - 1] == '\r' ? take - 1 : take;
      bool cr = text_.find('\r') != std::string::npos || std::memchr(from, '\r', inside) != nullptr;
      return cr ? LineStatus::carriageReturn : LineStatus::tooLong;
    }
    text_.append(from, take);
    start_ += take;
    if (nl) {
      ++start_;
      break;
    }
  }
  ++line_;
  if (!text_.empty() && text_.back() == '\r') text_.pop_back();
  if (text_.find('\r') != std::string::npos) return LineStatus::carriageReturn;
  return LineStatus::line;
}

ReadError RecordReader::line_error(LineStatus status) const {
  switch (status) {
    case LineStatus::binary:
      return ReadError{line_, "the line holds a NUL byte: this is not a text file"};
    case LineStatus::carriageReturn:
      return ReadError{line_, "a carriage return stands inside the line: the file's lines end "
                              "in CR alone; save it with LF or CR LF line ends"};
    case LineStatus::failed: {
      std::string what = "cannot read the file";
      if (line_ > 0) what += " after line " + std::to_string(line_);
      std::string reason = failure_ ? failure_() : std::string();
      return ReadError{0, what + (reason.empty() ? "" : ": " + reason)};
    }
    default:
      return ReadError{line_, "the line is longer than " + std::to_string(kLongestLine) +
                                  " characters: this is not a snapshot"};
  }
}

std::optional<std::string_view> RecordReader::next_token() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ == text_.size()) return std::nullopt;
  std::size_t start = pos_;
  while (pos_ < text_.size() && !is_blank(text_[pos_])) ++pos_;
  return std::string_view(text_).substr(start, pos_ - start);
}

std::optional<ReadError> RecordReader::read(std::string_view record,
                                            const std::vector<ItemKind>& kinds,
                                            std::vector<Item>& items) {
  items.assign(kinds.size(), Item{});
  // Every record begins on a line of its own.
  pos_ = text_.size();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    std::optional<std::string_view> token = next_token();
    while (!token) {
      LineStatus status = next_line();
      if (status == LineStatus::end) {
        std::string what = "the file ends inside the " + std::string(record) + ": item " +
                           std::to_string(k + 1) + " of " + std::to_string(kinds.size()) +
                           " is missing";
        if (k == 0) {
          what = "the file ends before the " + std::string(record);
        }
        return ReadError{line_, what};
      }
      if (status != LineStatus::line) return line_error(status);
      token = next_token();
    }
    Item& item = items[k];
    item.line = line_;
    std::optional<std::string> problem;
    if (kinds[k] == ItemKind::integer) {
      problem = integer_item(*token, item.integer);
      item.real = item.integer;
    } else {
      problem = real_item(*token, item.real);
    }
    if (problem) {
      return ReadError{line_, std::string(record) + " item " + std::to_string(k + 1) + ": " +
                                  *problem};
    }
  }
  if (std::optional<std::string_view> extra = next_token()) {
    return ReadError{line_, std::string(record) + " has only " + std::to_string(kinds.size()) +
                                " items, found one more on its last line: " + quoted(*extra) +
                                " (every record begins on a line of its own: a program that "
                                "reads a record at a time passes over the rest of the line)"};
  }
  return std::nullopt;
}

std::optional<ReadError> RecordReader::expect_end() {
  for (;;) {
    LineStatus status = next_line();
    if (status == LineStatus::end) return std::nullopt;
    if (status != LineStatus::line) return line_error(status);
    if (std::optional<std::string_view> token = next_token()) {
      return ReadError{line_, "unexpected text after the trailer record: " + quoted(*token)};
    }
  }
}

}  // namespace snapshot
