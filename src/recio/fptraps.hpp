#pragma once
// Floating-point traps: invalid operation, division by zero and overflow end the run (MATH).
//
// Underflow and inexact results stay silent.
#include <cfenv>
#include <functional>
#include <optional>

#include "recio/status.hpp"

namespace recio {

// The exception flags of the faults that end a run.
inline constexpr int kTrappedFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Installs the fault handler and turns the traps on for the calling thread.
void enable_fp_traps();

// Runs `body`; a trapped fault on the calling thread leaves it at once. Returns the run-time
// error of that fault (statement MATH), or nothing when `body` returned. Exceptions of `body`
// pass through. The frames that `body` had entered are left without their objects being
// destroyed: the caller ends the process after reporting the fault.
std::optional<RunError> leave_at_fault(const std::function<void()>& body);

// For a computation run with the traps off: the fault whose flag it raised, reported as its
// trap would have reported it (where it raised several, a division by zero before an overflow
// before an invalid operation); the exception flags are cleared. Nothing when it raised none.
std::optional<RunError> take_raised_fault();

// Masks every trap for the lifetime of the guard (the record layer converts numbers under it,
// so that "1D400" is a read error and not an arithmetic fault), then restores the caller's
// trap mask with the exception flags cleared.
class TrapsHeld {
 public:
  TrapsHeld() noexcept;
  ~TrapsHeld();
  TrapsHeld(const TrapsHeld&) = delete;
  TrapsHeld& operator=(const TrapsHeld&) = delete;

 private:
  unsigned saved_;
};

}  // namespace recio
