// The counts a run takes on: no negative number of circles or charges, and every charge and
// particle numbered by a 32-bit integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "run/counts.hpp"
#include "run/run.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

struct CountCase {
  std::int32_t nC, nQ;
  bool refused;
};

TEST(Counts, NotNegativeAndParticleCountWithin32Bits) {
  const CountCase cases[] = {
      {2, 3, false},
      {0, 2147483647, false},
      {42966, 49981, false},   // nC * nQ + 1 = 2147483647
      {1, 2147483647, true},   // nC * nQ = 2147483647, one particle more than can be numbered
      {65536, 32768, true},
      {46341, 46341, true},
      {0, 0, false},           // no circles and no charges: the arithmetic decides
      {-1, 5, true},           // a negative count of circles or charges is refused
      {5, -1, true},
      {-2, -3, true},          // even when the product is a positive count
      {-65536, 32768, true},
      {-46341, -46341, true},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nC << " x " << c.nQ);
    model::Parameters p;
    p.nC = c.nC;
    p.nQ = c.nQ;
    if (c.refused) {
      EXPECT_THROW(run::check_counts(p), run::Refused);
    } else {
      EXPECT_NO_THROW(run::check_counts(p));
    }
  }
}

TEST(Counts, ARefusedModelLeavesEveryFileAsItWas) {
  test_support::RunFolder dir;
  test_support::ParamFile().set(test_support::kNC, 65536).set(test_support::kNQ, 32768).write(dir.path());
  dir.write("ErKoLmVa.dat", "an older report");
  const test_support::Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_NE(out.err.find("nC = 65536"), std::string::npos) << out.err;
  EXPECT_NE(out.err.find("nQ = 32768"), std::string::npos) << out.err;
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), "an older report");
  EXPECT_FALSE(dir.exists("KoVaCfi1.dat"));
  EXPECT_FALSE(dir.exists("snap.dat"));
}

}  // namespace
