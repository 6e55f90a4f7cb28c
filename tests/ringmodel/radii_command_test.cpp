// `ringmodel radii` as a user runs it: the radii file it writes makes ringinit bind every
// circle and write a snapshot that the inspector finds balanced; what cannot be bound, a bad
// option value and an existing output file are refused with exit status 2 and a message that
// names what was wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/address_limits.hpp"
#include "support/model_folder.hpp"
#include "support/program_run.hpp"

namespace {

using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;

Outcome ringmodel(const RunFolder& dir, const std::string& args) {
  return dir.run({.program = RINGMODEL_EXE, .args = test_support::words("radii " + args)});
}

// A parameter file for nC circles of nQ charges that reads its radii from `radii`.
void parameters_for(const RunFolder& dir, int nC, int nQ, const std::string& radii, bool zeroPhases) {
  test_support::circles(nC, nQ)
      .set(test_support::kIRad, 1)
      .set(test_support::kRadFile, radii)
      .set(test_support::kIPhs, zeroPhases ? 1 : 0)
      .write(dir.path());
}

TEST(RadiiCommand, RadiiFilesBindInRingInitAndPassTheInspector) {
  struct Case {
    int nC, nQ;
    const char* phases;
  };
  for (const Case c : {Case{1, 472, "alternate"}, Case{8, 6, "alternate"}, Case{12, 8, "alternate"},
                       Case{12, 8, "zero"}, Case{40, 20, "alternate"}, Case{100, 100, "alternate"}}) {
    const std::string name = std::to_string(c.nC) + "x" + std::to_string(c.nQ);
    SCOPED_TRACE(name + " " + c.phases);
    RunFolder dir;
    const Outcome designed = ringmodel(dir, "--circles " + std::to_string(c.nC) + " --charges " +
                                                std::to_string(c.nQ) + " --phases " + c.phases + " -o r" + name);
    ASSERT_EQ(designed.status, 0) << designed.err;
    EXPECT_NE(designed.out.find("every circle bound"), std::string::npos) << designed.out;

    parameters_for(dir, c.nC, c.nQ, "r" + name, std::string(c.phases) == "zero");
    const Outcome run = dir.run();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // no *02 message
    EXPECT_EQ(dir.read("ErKoLmVa.dat").rfind(" Relative radii", 0), 0u);
    ASSERT_TRUE(dir.exists("snap.dat"));

    // One circle of 472 keeps a net pull of 0.043 against pushes of about 472: the inspector
    // judges it within what the snapshot's positions resolve of it.
    const Outcome inspected = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat"}});
    EXPECT_EQ(inspected.status, 0) << inspected.out << inspected.err;
  }
}

TEST(RadiiCommand, ChargesNoRadiiCanBindAreRefusedWithTheLargestCountThatBinds) {
  RunFolder dir;
  const Outcome o = ringmodel(dir, "--circles 1 --charges 473 -o r.rad");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("473 charges"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("largest count that binds is 472 charges per circle"), std::string::npos) << o.err;
  EXPECT_FALSE(dir.exists("r.rad"));

  const Outcome json = ringmodel(dir, "--circles 3 --charges 500 -o r.rad --json");
  EXPECT_EQ(json.status, 2);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["bound"], false);
  EXPECT_EQ(report["reason"], "charges");
  EXPECT_EQ(report["largestCharges"], 472);
}

// Circles of their own counts, or about a nucleus of another charge: the radii file is for
// ringmodel build, whose snapshot the inspector finds balanced (where the counts share their
// symmetry, the other charges of each circle feel the pull of its first) with every circle
// keeping the margin the report gives it.
TEST(RadiiCommand, CirclesOfTheirOwnCountsTakeRadiiThatBuildBinds) {
  struct Case {
    const char* charges;
    const char* nucleus;
  };
  for (const Case c : {Case{"4,8", "16"}, Case{"6,6", "24"}, Case{"2,4", ""}}) {
    SCOPED_TRACE(std::string(c.charges) + " about " + c.nucleus);
    RunFolder dir;
    const std::string nucleus = *c.nucleus ? std::string(" --nucleus-charge ") + c.nucleus : "";
    const Outcome designed = ringmodel(dir, std::string("--charges ") + c.charges + nucleus + " -o r.rad --json");
    ASSERT_EQ(designed.status, 0) << designed.err;
    EXPECT_NE(designed.err.find("ringmodel build"), std::string::npos) << designed.err;
    const nlohmann::json report = nlohmann::json::parse(designed.out);
    EXPECT_EQ(report["bound"], true);
    EXPECT_TRUE(report["charges"].is_array() || *c.nucleus != '\0');

    const Outcome built = dir.run({.program = RINGMODEL_EXE,
                                   .args = test_support::words(std::string("build --charges ") + c.charges + nucleus +
                                                               " --radii r.rad --snapshot s.snap --json")});
    ASSERT_EQ(built.status, 0) << built.err;
    const nlohmann::json model = nlohmann::json::parse(built.out);
    ASSERT_EQ(model["circles"].size(), report["radii"].size());
    for (std::size_t i = 0; i < model["circles"].size(); ++i) {
      EXPECT_EQ(model["circles"][i]["radiusR0"], report["radii"][i]["R"]);
      EXPECT_GE(model["circles"][i]["netPull"].get<double>(), 0.01);
    }
    const Outcome inspected = dir.run({.program = RINGINSPECT_EXE, .args = {"s.snap"}});
    EXPECT_EQ(inspected.status, 0) << inspected.out << inspected.err;

    // build's own --radii design is the same designer.
    const Outcome again = dir.run({.program = RINGMODEL_EXE,
                                   .args = test_support::words(std::string("build --charges ") + c.charges + nucleus +
                                                               " --radii design --snapshot d.snap")});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(dir.read("d.snap") == dir.read("s.snap"));
  }

  // A circle no gap lets the nucleus hold: named, with the nucleus charge that would.
  RunFolder dir;
  const Outcome o = ringmodel(dir, "--charges 2,8 --nucleus-charge 4 -o r.rad --json");
  EXPECT_EQ(o.status, 2);
  EXPECT_FALSE(dir.exists("r.rad"));
  EXPECT_NE(o.err.find("no radii bind circle 2 (8 charges)"), std::string::npos) << o.err;
  const nlohmann::json report = nlohmann::json::parse(o.out);
  EXPECT_EQ(report["reason"], "charges");
  EXPECT_EQ(report["circle"], 2);
  // 4 - 2 - s_8 = -0.8049 at most; above 4 + 0.01 + 0.8049 every circle could keep 0.01.
  EXPECT_NEAR(report["leastNucleus"].get<double>(), 4.8149, 1e-4);
}

TEST(RadiiCommand, BadOptionValuesAreNamedWithTheValue) {
  struct Case {
    const char* args;
    const char* option;
    const char* value;
  };
  for (const Case c : {Case{"--circles 0 --charges 4", "--circles", "0"},
                       Case{"--circles 3 --charges many", "--charges", "many"},
                       Case{"--circles 3 --charges 1001", "--charges", "1001"},
                       Case{"--circles 3 --charges 4 --margin -0.5", "--margin", "-0.5"},
                       Case{"--circles 3 --charges 4 --margin inf", "--margin", "inf"},
                       Case{"--circles 3 --charges 4 --phases sideways", "--phases", "sideways"},
                       Case{"--circles 3 --charges 2,8", "--circles", "3"},
                       Case{"--charges 4", "--circles", "--circles"},
                       Case{"--charges 2,0", "--charges", "0"},
                       Case{"--charges 2,8 --nucleus-charge -3", "--nucleus-charge", "-3"}}) {
    SCOPED_TRACE(c.args);
    RunFolder dir;
    const Outcome o = ringmodel(dir, c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.option), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.value), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

// Standard output holds the radii file when no file is named; a named file is never replaced
// without --force; --json reports the same radii as the file holds.
TEST(RadiiCommand, OutputGoesWhereItIsAskedAndNothingIsOverwrittenUnasked) {
  RunFolder dir;
  const Outcome piped = ringmodel(dir, "--circles 5 --charges 3");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.err.find("every circle bound"), std::string::npos) << piped.err;

  dir.write("r.rad", "kept\n");
  const Outcome refused = ringmodel(dir, "--circles 5 --charges 3 -o r.rad");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("r.rad exists; give --force"), std::string::npos) << refused.err;
  EXPECT_EQ(dir.read("r.rad"), "kept\n");

  const Outcome forced = ringmodel(dir, "--circles 5 --charges 3 -o r.rad --force --json");
  ASSERT_EQ(forced.status, 0) << forced.err;
  const std::string file = dir.read("r.rad");
  EXPECT_EQ(file, piped.out);

  const nlohmann::json report = nlohmann::json::parse(forced.out);
  EXPECT_EQ(report["bound"], true);
  EXPECT_EQ(report["output"], "r.rad");
  std::istringstream records(file);
  int number = 0;
  double radius = 0.0;
  for (const auto& circle : report["radii"]) {
    ASSERT_TRUE(records >> number >> radius);
    EXPECT_EQ(circle["circle"], number);
    EXPECT_EQ(circle["R"].get<double>(), radius);
    EXPECT_GE(circle["margin"].get<double>(), 0.01);
  }
  EXPECT_EQ(report["radii"].size(), 5u);

  const Outcome jsonToTerminal = ringmodel(dir, "--circles 5 --charges 3 --json");
  EXPECT_EQ(jsonToTerminal.status, 2);
  EXPECT_NE(jsonToTerminal.err.find("-o"), std::string::npos) << jsonToTerminal.err;
}

// Under an address-space limit the design either fits or ends with a message and status 2:
// never an abort on std::bad_alloc, whether the lack comes in the main thread or in one of the
// threads that share the sums.
TEST(RadiiCommand, TooLittleMemoryIsAMessageAndStatus2) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  for (const rlim_t kilobytes : {12000, 20000, 26000, 33000}) {
    SCOPED_TRACE(testing::Message() << kilobytes << " KB");
    RunFolder dir;
    const Outcome out = dir.run({.program = RINGMODEL_EXE,
                                 .args = {"radii", "--circles", "1000", "--charges", "472", "-o", "m.rad"},
                                 .limits = {.address_space = kilobytes << 10}});
    ASSERT_EQ(out.signal, 0) << out.err;
    if (out.status == 2) {
      EXPECT_EQ(out.err, "ringmodel radii: not enough memory\n");
      EXPECT_FALSE(dir.exists("m.rad"));
    } else {
      EXPECT_EQ(out.status, 0) << out.err;
    }
  }
}

}  // namespace
