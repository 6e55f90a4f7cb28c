#pragma once
// The exit statuses of ringinspect and what each one means, shared by the table, the JSON
// document and the help text.
#include "cli/failure.hpp"
#include "snapshot/diagnostics.hpp"

namespace ringinspect {

inline constexpr int kPasses = 0;      // consistent and balanced
inline constexpr int kFails = 1;       // readable, but inconsistent or out of balance
inline constexpr int kUnreadable = 2;  // unreadable snapshot, wrong command line, output failed

// Every failure that stops the inspection: an unreadable snapshot, a wrong command line, not
// enough memory, an output not written.
inline int status_of(cli::Failure) { return kUnreadable; }

inline const char* exit_meaning(int status) {
  switch (status) {
    case kPasses:
      return "consistent and balanced";
    case kFails:
      return "readable, but inconsistent or out of balance";
    default:
      return "unreadable snapshot, wrong command line, not enough memory or output not written";
  }
}

inline int exit_status(const snapshot::Diagnostics& d) { return d.passes() ? kPasses : kFails; }

}  // namespace ringinspect
