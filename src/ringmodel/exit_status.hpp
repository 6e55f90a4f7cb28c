#pragma once
// The exit statuses of ringmodel. Every command shares the first three; `run` adds one status
// per way a run can fail, so that a script can tell them apart without reading any output.
#include <string_view>

#include <CLI/CLI.hpp>

namespace ringmodel {

inline constexpr int kClean = 0;     // done, nothing to remark
inline constexpr int kWarnings = 1;  // done, with warnings
inline constexpr int kErrors = 2;    // a bad option or value, an unreadable file, a model that
                                     // will not run (check), a run that could not be started

// `ringmodel run`: how the run of ringinit went.
inline constexpr int kRunParameterFailure = 3;  // *01: a parameter record could not be read
inline constexpr int kRunUnboundCircle = 4;     // *02: a circle is not bound
inline constexpr int kRunTimeError = 5;         // ringinit ended with a run-time error
inline constexpr int kRunUnbalanced = 6;        // the snapshot is inconsistent or out of balance
inline constexpr int kRunNoSnapshot = 7;        // no snapshot of this run, or not a readable one

inline constexpr std::string_view kStatusHelp =
    "Exit status: 0 clean, 1 warnings, 2 errors (a bad option or value, an unreadable file,\n"
    "a model that will not run). `run` adds 3 *01 (a parameter record cannot be read),\n"
    "4 *02 (a circle is not bound), 5 run-time error of ringinit, 6 snapshot inconsistent or\n"
    "out of balance, 7 no snapshot written by this run (or not readable).";

// Ends a command with its exit status: the program's main turns it into the process's status.
inline void end_command(int status) {
  if (status != kClean) throw CLI::RuntimeError(status);
}

}  // namespace ringmodel
