#pragma once
// The exit statuses of ringmodel. Every command shares the first three; `run` adds one status
// per way a run can fail, so that a script can tell them apart without reading any output.
#include <string_view>

#include "cli/failure.hpp"

namespace ringmodel {

inline constexpr int kClean = 0;     // done, nothing to remark
inline constexpr int kWarnings = 1;  // done, with warnings (`run`: ok with warnings)
inline constexpr int kErrors = 2;    // a bad option or value, an unreadable file, a file or
                                     // standard output that cannot be written, not enough
                                     // memory, a model that will not run (check), a run that
                                     // could not be started

// `ringmodel run`: how the run of ringinit went.
inline constexpr int kRunParameterFailure = 3;  // *01: a parameter record could not be read
inline constexpr int kRunUnboundCircle = 4;     // *02: a circle is not bound
inline constexpr int kRunTimeError = 5;         // ringinit ended with a run-time error
inline constexpr int kRunUnbalanced = 6;        // the snapshot is inconsistent or out of balance
inline constexpr int kRunNoSnapshot = 7;        // no snapshot of this run, or not a readable one

// Every failure that stops a command is an error.
inline int status_of(cli::Failure) { return kErrors; }

inline constexpr std::string_view kStatusHelp =
    "Exit status: 0 clean, 1 warnings (`run`: ok with warnings), 2 errors (a bad option or\n"
    "value, an unreadable file, an output that cannot be written, an output of the run that\n"
    "names an input, a model that will not run, a run refused). `run` adds 3 *01 (a\n"
    "parameter record cannot be read), 4 *02 (a circle is not bound), 5 run-time error of\n"
    "ringinit, 6 snapshot inconsistent or out of balance, 7 no snapshot written by this run\n"
    "(or not readable); an interrupted run ends with 128 + the signal's number.";

}  // namespace ringmodel
