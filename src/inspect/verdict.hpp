#pragma once
// The exit statuses of ringinspect and what each one means, shared by the table, the JSON
// document and the help text.
#include "cli/failure.hpp"
#include "snapshot/diagnostics.hpp"

namespace inspect {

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

// The verdict is about the snapshot as it stands, at t = 0; how long its circles hold is the
// forecast's to say. The table prints this under a passing result, the JSON document always.
inline constexpr const char* kStartNote =
    "\"balanced\" describes the start (t = 0); --forecast says how long the circles hold";

// "consistent and balanced", "not consistent", "not balanced" or "not consistent, not balanced".
inline const char* verdict(const snapshot::Diagnostics& d) {
  if (d.passes()) return "consistent and balanced";
  if (!d.consistent()) return d.balanced() ? "not consistent" : "not consistent, not balanced";
  return "not balanced";
}

}  // namespace inspect
