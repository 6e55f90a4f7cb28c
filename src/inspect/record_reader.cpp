/*
 * Splits text into blank-separated items and converts them to 32-bit integers or doubles,
 * returning a phrase that names the trouble when an item does not fit. RecordReader::read takes
 * tokens from next_token, fetches another line with next_line whenever the current one runs out,
 * and hands each token to integer_item or real_item. Those check the form of the text before
 * converting it, so a number of the wrong kind gets a message of its own. The current line, the
 * position in it and the line count carry over between calls, so records are read in file order
 * and expect_end comes last.
 */
#include "inspect/record_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace inspect {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) {
  // Longer texts are cut so that a message stays short: of 41 characters the first 40 are shown,
  // then the dots, inside the quotes.
  constexpr std::size_t kShown = 40;
  std::string q = "'";
  q.append(text.substr(0, kShown));
  if (text.size() > kShown) q += "...";
  q += "'";
  return q;
}

// Digits with an optional sign: the form of an integer item.
bool integer_form(std::string_view t) {
  // Starts behind a sign; an empty text or a lone sign then leaves nothing to read and is refused
  // on the next line.
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
  }
  return true;
}

// Sign, digits with one decimal point and at least one digit, then optionally an exponent
// letter (E, e, D or d) with a signed exponent.
bool real_form(std::string_view t, std::string& canonical) {
  // Builds in `canonical` a spelling that strtod understands: a leading plus is dropped and any
  // exponent letter becomes 'e', since strtod does not take D. "+1.5D+03" becomes "1.5e+03". On a
  // false return `canonical` may hold a partial text.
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
  // "5." and ".5" pass; "." has no digit and "1e5" no point, so both fail.
  if (!point || digits == 0) return false;
  if (i == t.size()) return true;
  char e = t[i];
  if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
  canonical += 'e';
  ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) canonical += t[i++];
  // An exponent letter needs at least one digit after it: "1.0E" and "1.0E+" both end here.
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
  // Strips the trailing dots only, so "1#INF...." is compared as "1#INF". A text of nothing but
  // dots gives an empty word, which matches no case.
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
    // The canonical text is not needed here; real_form is asked only to choose the clearer
    // message.
    std::string dummy;
    if (real_form(text, dummy) || special_real(text)) {
      return "expected an integer, found the real " + quoted(text);
    }
    return "expected an integer, found " + quoted(text);
  }
  // from_chars takes a minus but no plus, so the plus is removed. Reading text[0] is fine because
  // integer_form has refused the empty text.
  std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The form is already checked, so what can fail here is the size: 2147483648 is one too many.
  if (ec != std::errc{} || end != digits.data() + digits.size()) {
    return "the integer " + quoted(text) + " is beyond the 32-bit range";
  }
  return std::nullopt;
}

std::optional<std::string> real_item(std::string_view text, double& value) {
  // Must come before real_form, which would refuse the '#'. Infinity and NaN are thus accepted as
  // values.
  if (auto special = special_real(text)) {
    value = *special;
    return std::nullopt;
  }
  std::string canonical;
  if (!real_form(text, canonical)) {
    if (integer_form(text)) return "expected a real, found the integer " + quoted(text);
    return "expected a real, found " + quoted(text);
  }
  // The text is already checked, so the conversion only decides the value; an underflow gives
  // zero or a subnormal, which is what the text means.
  value = std::strtod(canonical.c_str(), nullptr);
  // Infinities spelled out in the text returned earlier, so one found here comes from overflow, as
  // with "1.0E+400".
  if (std::isinf(value)) return "the real " + quoted(text) + " is beyond the range of a double";
  return std::nullopt;
}

bool RecordReader::next_line() {
  if (!std::getline(in_, text_)) return false;
  // Lines ending in CR LF keep the CR after getline; left in place it would stick to the last item
  // and spoil its form.
  if (!text_.empty() && text_.back() == '\r') text_.pop_back();
  pos_ = 0;
  ++line_;
  return true;
}

// The view points into text_, so it must be used before next_line replaces the line. Nothing means
// the end of the line, not of the file.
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
    // A loop rather than a single step, so that blank lines before or inside a record are skipped.
    while (!token) {
      if (!next_line()) {
        std::string what = "the file ends inside the " + std::string(record) + ": item " +
                           std::to_string(k + 1) + " of " + std::to_string(kinds.size()) +
                           " is missing";
        if (k == 0) {
          what = "the file ends before the " + std::string(record);
        }
        return ReadError{line_, what};
      }
      token = next_token();
    }
    Item& item = items[k];
    // Noted per item because a record may spread over several lines.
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
  // Looks only at the rest of the line holding the last item; whatever follows on later lines
  // belongs to the next read or to expect_end.
  if (std::optional<std::string_view> extra = next_token()) {
    return ReadError{line_, std::string(record) + " has only " + std::to_string(kinds.size()) +
                                " items, found one more: " + quoted(*extra)};
  }
  return std::nullopt;
}

std::optional<ReadError> RecordReader::expect_end() {
  // Begins with the next line, since read has already refused leftovers on the current one.
  while (next_line()) {
    if (std::optional<std::string_view> token = next_token()) {
      return ReadError{line_, "unexpected text after the trailer record: " + quoted(*token)};
    }
  }
  return std::nullopt;
}

}  // namespace inspect
