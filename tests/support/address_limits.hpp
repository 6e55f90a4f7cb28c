#pragma once
// Whether a test may limit the address space of a program it runs: the address checker
// reserves terabytes of address space at start-up, so under it no such limit leaves room.
#include <gtest/gtest.h>

#include "support/checked_build.hpp"

namespace test_support {

inline constexpr bool kAddressLimitsWork = !kUnderAddressChecker;

}  // namespace test_support

// Skips the test where an address-space limit cannot be set (under the address checker).
#define SKIP_WHERE_ADDRESS_LIMITS_FAIL()                                                         \
  if (!test_support::kAddressLimitsWork)                                                          \
  GTEST_SKIP() << "an address-space limit cannot be tested under the address checker, which "     \
                  "reserves more than any limit"
