#pragma once
// Whether the tests run in the build under the address and undefined-behaviour checkers, and
// what follows from it for the tests that sample many arguments.
#include <cstddef>

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressChecker = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressChecker = true;
#else
inline constexpr bool kUnderAddressChecker = false;
#endif
#else
inline constexpr bool kUnderAddressChecker = false;
#endif

// How many of `n` random arguments a sampling test checks: all of them as released; a tenth
// under the checkers, which look for memory and undefined-behaviour faults that the same code
// paths show with fewer arguments, each several times slower.
constexpr long samples(long n) { return kUnderAddressChecker ? n / 10 : n; }

}  // namespace test_support
