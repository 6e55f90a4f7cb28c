#pragma once
// The verdict of a check in words, as the table, the JSON document and the picture say it.
#include "snapshot/diagnostics.hpp"

namespace inspect {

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
