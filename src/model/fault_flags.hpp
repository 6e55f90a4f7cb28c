#pragma once
// Arithmetic faults noted in the exception flags instead of trapped. The fast coefficient sums
// run this way and look at the flags afterwards: a row that met a fault is formed again by the
// reference loop under the traps of the run, which then stops at the very term where the
// written order of the terms meets the fault.
namespace model {

// For its lifetime on this thread: the traps masked and the flags cleared at the start; at
// the end the flags cleared again and the traps as they were.
class FaultsNoted {
 public:
  FaultsNoted() noexcept;
  ~FaultsNoted();
  FaultsNoted(const FaultsNoted&) = delete;
  FaultsNoted& operator=(const FaultsNoted&) = delete;

  // An invalid operation, a division by zero or an overflow since the start.
  bool any() const noexcept;

 private:
  int traps_;
};

}  // namespace model
