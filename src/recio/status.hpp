#pragma once
// Statement status and the run-time error carried out of a statement that has no error branch.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace recio {

inline constexpr int kOk = 0;         // statement succeeded
inline constexpr int kEndOfFile = -1;  // status of an end of file when the statement has an error branch

// Unit codes that stand for the console rather than a numbered unit.
inline constexpr int kConsoleOutput = -34000;
inline constexpr int kConsoleInput = -33000;

// Error numbers of the record layer (the report shows them with the letter F).
namespace err {
inline constexpr int kIntegerOverflow = 6100;
inline constexpr int kIntegerInvalid = 6101;
inline constexpr int kRealOverflow = 6102;
inline constexpr int kRealInvalid = 6103;
inline constexpr int kFormatInvalid = 6200;
inline constexpr int kFormatRealForInteger = 6206;
inline constexpr int kFormatIntegerForReal = 6207;
inline constexpr int kReopenOtherAccess = 6209;
inline constexpr int kSecondHash = 6302;
inline constexpr int kBadBase = 6303;
inline constexpr int kBadUnit = 6314;
inline constexpr int kReadAfterEnd = 6405;
inline constexpr int kOpenInvalid = 6412;
inline constexpr int kFileBoundElsewhere = 6413;
inline constexpr int kAccessDenied = 6414;
inline constexpr int kFileNotFound = 6416;
inline constexpr int kTooManyOpenFiles = 6417;
inline constexpr int kUnitTableFull = 6418;
inline constexpr int kWriteDenied = 6421;
inline constexpr int kNoSpace = 6422;
inline constexpr int kHostReadFailed = 6500;
inline constexpr int kEndOfFile = 6501;
inline constexpr int kZeroRepeat = 6502;
inline constexpr int kSecondRepeat = 6503;
inline constexpr int kCharacterConstant = 6504;
inline constexpr int kFieldTooWide = 6602;
// Arithmetic faults (letter M).
inline constexpr int kMathInvalid = 6101;
inline constexpr int kMathDivideByZero = 6103;
inline constexpr int kMathOverflow = 6104;
}  // namespace err

enum class Statement { Read, Write, Open, Close, Math };

// A failure that ends the run: thrown by any statement without an error branch,
// caught once where the run ends, and reported there.
struct RunError : std::runtime_error {
  RunError(int number_, Statement statement_, std::string file_, std::string detail_ = {})
      : std::runtime_error("run-time error " + std::to_string(number_)),
        number(number_), statement(statement_), file(std::move(file_)), detail(std::move(detail_)) {}
  int number;
  Statement statement;
  std::string file;    // the unit's file name (for an open, the name being opened)
  std::string detail;  // description override (used for arithmetic faults); empty: the table's text
};

// One-line description of a record-layer error number.
std::string describe(int number);

// The three lines written to standard error for a run-time error, with CR LF line ends.
std::string report_text(const RunError& e);

// The same report on one line, for a message that tells of the error ahead of the run:
// "run-time error F6501: READ(ring.radii) - end of file",
// "run-time error M6103: floating-point error: divide by zero".
std::string report_line(const RunError& e);

}  // namespace recio
