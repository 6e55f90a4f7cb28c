// Fuzz target: fixed-column input fields. The first byte picks a format, the second the kinds
// of up to four variables, the rest is the file whose records the statement reads.
//
// For the one-field formats of the parameter file the field is also read by a plain reference
// (columns, blanks, comma, sign and digits) and the two must agree: same status, same value,
// and a variable left as it was whenever its read failed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records.hpp"
#include "recio/format_reader.hpp"
#include "recio/status.hpp"

namespace {

struct FormatCase {
  const char* text;
  int skip;          // columns skipped before the one field, or -1 for several fields
  int width;
  int implied;       // digits of the fraction of a real field without a point
  char kind;         // I, D or A
};

// The program's five parameter formats, then a few layouts with repeats, reversion and skips
// that run past the record.
constexpr FormatCase kFormats[] = {
    {"(59X,I12)", 59, 12, 0, 'I'},  {"(59X,I5)", 59, 5, 0, 'I'},   {"(2X,D10.4)", 2, 10, 4, 'D'},
    {"(59X,D11.5)", 59, 11, 5, 'D'}, {"(59X,A12)", 59, 12, 0, 'A'}, {"(I5,20E13.4)", -1, 0, 0, 0},
    {"(3I4)", -1, 0, 0, 0},          {"(A5,2X,A20)", -1, 0, 0, 0},  {"(100X,D8.2,I3)", -1, 0, 0, 0},
    {"(I2,(D6.1,A3))", -1, 0, 0, 0}, {"(59X,I5)(59X,D11.5)", 59, 5, 0, 'I'},
};

constexpr char kEndOfFileMark = 26;

bool allowed_status(int s) {
  switch (s) {
    case 0: case recio::kEndOfFile:
    case recio::err::kIntegerOverflow: case recio::err::kIntegerInvalid:
    case recio::err::kRealOverflow: case recio::err::kRealInvalid:
    case recio::err::kFormatRealForInteger: case recio::err::kFormatIntegerForReal:
    case recio::err::kSecondHash: case recio::err::kBadBase:
      return true;
    default:
      return false;
  }
}

// The numeric text of the field as the reference sees it; nullopt for an end-of-file mark.
std::optional<std::string> field_text(const std::string& record, int skip, int width) {
  std::string text;
  std::size_t pos = static_cast<std::size_t>(skip);
  for (int taken = 0; taken < width && pos < record.size(); ++taken) {
    const char c = record[pos++];
    if (c == ',') break;
    if (c == ' ' || c == '\t') continue;
    if (c == kEndOfFileMark) return std::nullopt;
    text += c;
  }
  return text;
}

bool digits_only(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Plain signed decimal integers: the value, or overflow.
void check_integer(const std::string& text, int status, std::int32_t value) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (!digits_only(s)) return;  // other forms are checked for their status only
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (char c : s) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 2147483648LL) {
      overflow = true;
      break;
    }
  }
  if (!negative && magnitude == 2147483648LL) overflow = true;
  if (overflow) {
    if (status != recio::err::kIntegerOverflow) std::abort();
    return;
  }
  if (status != 0 || value != (negative ? -magnitude : magnitude)) std::abort();
}

// Reals of the form [sign] digits [. digits] [letter [sign] digits] with few enough digits that
// the library conversion of the same number is the exact reference.
void check_real(const std::string& text, int implied, int status, double value) {
  std::string_view s = text;
  std::string number;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    number += s[0];
    s.remove_prefix(1);
  }
  std::string mantissa;
  bool point = false;
  while (!s.empty() && ((s[0] >= '0' && s[0] <= '9') || (s[0] == '.' && !point))) {
    if (s[0] == '.') point = true;
    mantissa += s[0];
    s.remove_prefix(1);
  }
  std::string exponent;
  if (!s.empty()) {
    if (s[0] == 'E' || s[0] == 'e' || s[0] == 'D' || s[0] == 'd') s.remove_prefix(1);
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
      exponent += s[0];
      s.remove_prefix(1);
    }
    if (s.empty() || !digits_only(s) || s.size() > 6) return;
    exponent += s;
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  if (digits.empty()) {
    if (!exponent.empty()) return;
    if (status != 0 || value != 0.0) std::abort();  // a sign or a point alone reads as zero
    return;
  }
  std::size_t significant = digits.find_first_not_of('0');
  if (significant != std::string::npos && digits.size() - significant > 25) return;
  if (!point) {
    // The last `implied` digits are the fraction.
    std::string padded = std::string(static_cast<std::size_t>(implied), '0') + digits;
    mantissa = padded.substr(0, padded.size() - static_cast<std::size_t>(implied)) + "." +
               padded.substr(padded.size() - static_cast<std::size_t>(implied));
  }
  number += mantissa;
  if (!exponent.empty()) number += "e" + exponent;
  const double expected = std::strtod(number.c_str(), nullptr);
  if (expected - expected != 0.0) {  // beyond the range of a double
    if (status != recio::err::kRealOverflow) std::abort();
    return;
  }
  if (status != 0 || std::memcmp(&value, &expected, sizeof value) != 0) std::abort();
}

void check_text(const std::string& record, int skip, int width, const char* value) {
  std::string expected;
  for (int k = 0; k < width; ++k) {
    const std::size_t pos = static_cast<std::size_t>(skip + k);
    expected += pos < record.size() ? record[pos] : ' ';
  }
  if (std::memcmp(value, expected.data(), 12) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const FormatCase& format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
  const unsigned kinds = data[1];
  const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string> records = fuzz::records_of(file);

  std::size_t next = 0;
  recio::FieldReader reader(format.text, [&](std::string& record) {
    if (next >= records.size()) return recio::err::kEndOfFile;
    record = records[next++];
    return 0;
  });

  if (format.skip >= 0) {
    // One variable of the field's own kind, as the parameter file reads it.
    const std::optional<std::string> text =
        records.empty() ? std::optional<std::string>("") : field_text(records[0], format.skip, format.width);
    if (format.kind == 'I') {
      std::int32_t v = 12345;
      const int status = reader.integer(v);
      if (records.empty() || !text) {
        if (status != recio::kEndOfFile || v != 12345) std::abort();
      } else {
        if (!allowed_status(status) || (status != 0 && v != 12345)) std::abort();
        check_integer(*text, status, v);
      }
    } else if (format.kind == 'D') {
      double v = 0.75;
      const int status = reader.real(v);
      if (records.empty() || !text) {
        if (status != recio::kEndOfFile || v != 0.75) std::abort();
      } else {
        if (!allowed_status(status) || (status != 0 && v != 0.75)) std::abort();
        check_real(*text, format.implied, status, v);
      }
    } else {
      char v[12];
      std::memset(v, '#', sizeof v);
      const int status = reader.text(v, sizeof v);
      if (records.empty()) {
        if (status != recio::kEndOfFile) std::abort();
      } else {
        if (status != 0) std::abort();
        check_text(records[0], format.skip, format.width, v);
      }
    }
    return 0;
  }

  // Several variables of the kinds the second byte names; a failed read ends the statement.
  for (int item = 0; item < 4; ++item) {
    const unsigned kind = (kinds >> (2 * item)) & 3u;
    int status = 0;
    if (kind <= 1) {
      std::int32_t v = -7;
      status = reader.integer(v);
      if (status != 0 && v != -7) std::abort();
    } else if (kind == 2) {
      double v = -7.0;
      status = reader.real(v);
      if (status != 0 && v != -7.0) std::abort();
    } else {
      char v[12];
      status = reader.text(v, sizeof v);
    }
    if (!allowed_status(status)) std::abort();
    if (status != 0) break;
  }
  return 0;
}
