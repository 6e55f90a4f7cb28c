// Negative counts of circles or charges are refused before any file is written, even where
// their product is a positive particle count. Zero counts run as they always have and end in
// the arithmetic of the model.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/folder_state.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::FolderState;
using test_support::folder_state;
using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;

TEST(NegativeCounts, RefusedBeforeAnyFileIsWritten) {
  struct Case {
    std::int64_t nC, nQ;
    ParamFile options;  // radii and phases computed, or read from files
    std::string err;
  };
  const ParamFile computed;
  const ParamFile from_files = ParamFile().set(test_support::kIRad, 1).set(test_support::kIPhsFile, 1);
  const Case cases[] = {
      // Two negative counts make a positive particle count: once a snapshot of phantom particles.
      {-2, -3, computed, "ringinit: nC = -2: the number of circles cannot be negative\n"},
      {-5, 3, computed, "ringinit: nC = -5: the number of circles cannot be negative\n"},
      {2, -3, computed, "ringinit: nQ = -3: the number of charges on a circle cannot be negative\n"},
      {-2000000000, 1, computed, "ringinit: nC = -2000000000: the number of circles cannot be negative\n"},
      // Once an unbound circle, with radii from a file.
      {2, -3, from_files, "ringinit: nQ = -3: the number of charges on a circle cannot be negative\n"},
      {-2, -3, from_files, "ringinit: nC = -2: the number of circles cannot be negative\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nC = " << c.nC << ", nQ = " << c.nQ);
    RunFolder dir;
    ParamFile(c.options).set(test_support::kNC, c.nC).set(test_support::kNQ, c.nQ).write(dir.path());
    dir.write("radii.dat", "1 1.0\n2 2.0\n");
    dir.write("KoVaCfi0.dat", "1 0.0\n2 0.5\n");
    dir.write("ErKoLmVa.dat", "an earlier report\r\n");
    dir.write("snap.dat", "an earlier snapshot\r\n");
    const FolderState before = folder_state(dir.path());
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(folder_state(dir.path()), before);
  }
}

TEST(NegativeCounts, ZeroCountsEndAsBefore) {
  const std::string invalid = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";
  const std::string divide = "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n";
  struct Case {
    std::int32_t nC, nQ;
    int status;
    std::string err;
    std::vector<std::string> files;  // besides the parameter file
  };
  const Case cases[] = {
      {0, 0, 1, divide, {}},                                   // dPhi = 2 pi / 0
      {3, 0, 1, divide, {}},
      {0, 2, 1, invalid, {"KoVaCfi1.dat"}},                   // the cube root of nZ - S < 0
      {0, 1, 0, "", {"ErKoLmVa.dat", "KoVaCfi1.dat", "snap.dat"}},  // the central body alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nC = " << c.nC << ", nQ = " << c.nQ);
    RunFolder dir;
    ParamFile().set(test_support::kNC, c.nC).set(test_support::kNQ, c.nQ).write(dir.path());
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.err, c.err);
    FolderState files = folder_state(dir.path());
    files.erase("KoVaLmp2.dat");
    std::vector<std::string> names;
    for (const auto& [name, text] : files) names.push_back(name);
    EXPECT_EQ(names, c.files);
    if (c.nC == 0 && c.nQ == 2) {
      EXPECT_EQ(files.at("KoVaCfi1.dat"), "");
    }
  }
}

}  // namespace
