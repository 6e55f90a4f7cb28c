/*
 * Turns a RunError into the text shown to the user, as a three-line report or as one line. Both
 * forms are put together from the same two pieces: a head with the letter, the number, the
 * statement and the file, and a description that comes from the error itself or from the table of
 * numbers. No state is kept, but the strings take memory, so a caller that is noexcept has to
 * catch a failed allocation.
 */
#include "recio/status.hpp"

namespace recio {

// Covers the record layer's numbers only. The arithmetic faults reuse some of them: 6101 is an
// invalid character here but kMathInvalid there, so a Math error needs its own detail text.
std::string describe(int number) {
  switch (number) {
    case err::kIntegerOverflow: return "integer value out of range";
    case err::kIntegerInvalid: return "invalid character in an integer value";
    case err::kRealOverflow: return "real value out of range";
    case err::kRealInvalid: return "invalid real value";
    case err::kFormatInvalid: return "format not valid: a syntax error, or no field for the item";
    case err::kFormatRealForInteger: return "real item for an integer field of the format";
    case err::kFormatIntegerForReal: return "integer item for a real field of the format";
    case err::kReopenOtherAccess: return "file already open with another access or form";
    case err::kSecondHash: return "a second '#' in an integer value";
    case err::kBadBase: return "base of an integer value outside 2 to 36";
    case err::kBadUnit: return "unit number outside -32767 to 32767";
    case err::kReadAfterEnd: return "read after the end of the file";
    case err::kOpenInvalid: return "file name not accepted (a folder, or an invalid name)";
    case err::kFileBoundElsewhere: return "file already open on another unit";
    case err::kAccessDenied: return "access to the file denied";
    case err::kFileNotFound: return "file not found";
    case err::kTooManyOpenFiles: return "too many open files";
    case err::kUnitTableFull: return "too many units open";
    case err::kWriteDenied: return "file may not be written";
    case err::kNoSpace: return "no space left on the device";
    case err::kHostReadFailed: return "the file could not be read";
    // The qualifier matters: plain kEndOfFile is the status -1, this one is 6501.
    case err::kEndOfFile: return "end of file";
    case err::kZeroRepeat: return "repeat count of zero or below";
    case err::kSecondRepeat: return "a second repeat count in one value";
    case err::kCharacterConstant: return "text or complex value where a number belongs";
    case err::kFieldTooWide: return "field wider than a record";
    default: return "run-time error";
  }
}

namespace {

// "run-time error F6501" and, for a statement on a file, ": READ(ring.radii)".
std::string report_head(const RunError& e) {
  const bool math = e.statement == Statement::Math;
  // Short numbers are filled with zeros to four digits, 42 to "0042"; longer ones stay whole.
  std::string number = std::to_string(e.number);
  while (number.size() < 4) number.insert(number.begin(), '0');
  std::string out = "run-time error ";
  out += math ? 'M' : 'F';
  out += number;
  // Each case but Math opens a bracket that the last return closes after the file name. A new
  // statement needs a case here, or its bracket is closed without being opened.
  switch (e.statement) {
    case Statement::Read: out += ": READ("; break;
    case Statement::Write: out += ": WRITE("; break;
    case Statement::Open: out += ": OPEN("; break;
    case Statement::Close: out += ": CLOSE("; break;
    case Statement::Math: return out;
  }
  return out + e.file + ")";
}

// A detail text, when there is one, replaces the table's text.
std::string description(const RunError& e) { return e.detail.empty() ? describe(e.number) : e.detail; }

}  // namespace

std::string report_text(const RunError& e) {
  const std::string head = report_head(e);
  // The arithmetic faults name their statement MATH.
  return "\r\n" + head + (e.statement == Statement::Math ? ": MATH" : "") + "\r\n- " + description(e) + "\r\n";
}

std::string report_line(const RunError& e) {
  return report_head(e) + (e.statement == Statement::Math ? ": " : " - ") + description(e);
}

}  // namespace recio
