#pragma once
// Floating-point traps: invalid operation, division by zero and overflow end the run with a
// MATH report; underflow and inexact results stay silent.

namespace recio {

class Io;

// Turns the traps on and routes a trapped fault to the MATH report on the given unit table.
void enable_fp_traps(Io& io);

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
