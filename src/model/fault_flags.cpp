/*
 * Masks the thread's floating-point traps for a scope, so faults only leave flags to test.
 */
#include "model/fault_flags.hpp"

#include <cfenv>

#include "recio/fptraps.hpp"

namespace model {

FaultsNoted::FaultsNoted() noexcept : traps_(fegetexcept()) {
  fedisableexcept(FE_ALL_EXCEPT);
  feclearexcept(FE_ALL_EXCEPT);
}

FaultsNoted::~FaultsNoted() {
  // Flags left set could trap once traps return.
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(traps_);
}

bool FaultsNoted::any() const noexcept { return fetestexcept(recio::kTrappedFaults) != 0; }

}  // namespace model
