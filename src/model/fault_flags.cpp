#include "model/fault_flags.hpp"

#include <cfenv>

namespace model {

namespace {
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}  // namespace

FaultsNoted::FaultsNoted() noexcept : traps_(fegetexcept()) {
  fedisableexcept(FE_ALL_EXCEPT);
  feclearexcept(FE_ALL_EXCEPT);
}

FaultsNoted::~FaultsNoted() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(traps_);
}

bool FaultsNoted::any() const noexcept { return fetestexcept(kFaults) != 0; }

}  // namespace model
