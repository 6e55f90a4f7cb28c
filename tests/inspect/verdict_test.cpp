// One verdict in every output: the table's result line, the JSON document, the CSV table and
// the picture agree on whether the snapshot is balanced and on the particle to blame, the
// central body included. Models of one charge per circle, as ringinit writes them, pass.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "inspect/picture_plan.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "support/files.hpp"
#include "support/param_file.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using test_support::Outcome;
using test_support::RunFolder;

using test_support::has;

// The CSV table as rows of cells, the header line first.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The three outputs of one snapshot file.
struct Outputs {
  Outcome table;
  nlohmann::json doc;
  std::vector<std::vector<std::string>> csv;
  int jsonStatus = -1;
  int csvStatus = -1;
};

Outputs inspect_all(const RunFolder& dir, const std::string& snap) {
  Outputs o;
  o.table = dir.run({.program = RINGINSPECT_EXE, .args = {snap}});
  Outcome json = dir.run({.program = RINGINSPECT_EXE, .args = {snap, "--json"}});
  o.jsonStatus = json.status;
  o.doc = nlohmann::json::parse(json.out);
  Outcome csv = dir.run({.program = RINGINSPECT_EXE, .args = {snap, "--csv"}});
  o.csvStatus = csv.status;
  o.csv = csv_rows(csv.out);
  return o;
}

struct Model {
  const char* name;
  int circles;
  int charges;
  int startPhases;    // iPhs: 1 puts every circle's first charge at phase 0
  std::string radii;  // a radii file (radii that bind every circle), or computed radii
};

void PrintTo(const Model& c, std::ostream* os) { *os << c.name; }

class OneChargePerCircle : public ::testing::TestWithParam<Model> {};

// The central body recoils from the charges that turn about it: a model whose charges do not
// surround it evenly passes when its pull is what the recoil needs, in every output alike.
TEST_P(OneChargePerCircle, IsBalancedInEveryOutput) {
  const Model& m = GetParam();
  RunFolder dir;
  test_support::ParamFile file;
  file.set(test_support::kNC, m.circles)
      .set(test_support::kNQ, m.charges)
      .set(test_support::kNA, 2 * m.circles * m.charges)
      .set(test_support::kIPhs, m.startPhases)
      .set(test_support::kTilt, "0.1");
  if (!m.radii.empty()) {
    file.set(test_support::kIRad, 1).set(test_support::kRadFile, "model.rad");
    dir.write("model.rad", m.radii);
  }
  file.write(dir.path());
  Outcome made = dir.run();
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.out, "");  // every circle bound

  Outputs o = inspect_all(dir, "snap.dat");
  EXPECT_EQ(o.table.status, 0) << o.table.out;
  EXPECT_TRUE(has(o.table.out, "\nresult: consistent and balanced\n")) << o.table.out;
  EXPECT_EQ(o.jsonStatus, 0);
  EXPECT_EQ(o.doc["verdict"], "consistent and balanced") << o.doc["problems"];
  EXPECT_EQ(o.doc["culprit"], nullptr);
  EXPECT_EQ(o.doc["centralBody"]["balanced"], true);
  EXPECT_LT(o.doc["centralBody"]["residual"].get<double>(), 1e-13);
  EXPECT_EQ(o.csvStatus, 0);
  ASSERT_EQ(o.csv.size(), static_cast<std::size_t>(m.circles) + 2);
  for (std::size_t i = 1; i < o.csv.size(); ++i) EXPECT_EQ(o.csv[i][9], "yes") << i;
}

INSTANTIATE_TEST_SUITE_P(
    Models, OneChargePerCircle,
    ::testing::Values(Model{"OneByOne", 1, 1, 0, ""}, Model{"OneByTwo", 1, 2, 0, ""},
                      // Both first charges at phase 0: the outer circle binds at 4 times the
                      // inner radius.
                      Model{"TwoByOneOnOneSide", 2, 1, 1, "1 1.0\n2 4.0\n"},
                      // Radii designed for 3 and 5 circles of one charge, alternating sides.
                      Model{"ThreeByOne", 3, 1, 0,
                            "1 1.4422495703074083\n2 3.420205630344884\n3 14.039178412886095\n"},
                      Model{"FiveByOne", 5, 1, 0,
                            "1 1.7099759466766968\n2 3.095883943443652\n3 6.972977934612869\n"
                            "4 19.77490843326882\n5 85.85179002150187\n"}),
    [](const auto& param) { return std::string(param.param.name); });

struct Culprit {
  const char* name;
  snapshot::Snapshot (*make)();
  std::size_t particle;  // the one to blame
  const char* result;    // the table's result line
};

void PrintTo(const Culprit& c, std::ostream* os) { *os << c.name; }

class NamesOneCulprit : public ::testing::TestWithParam<Culprit> {};

TEST_P(NamesOneCulprit, InEveryOutput) {
  const Culprit& c = GetParam();
  snapshot::Snapshot s = c.make();
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(s));
  Outputs o = inspect_all(dir, "snap.dat");

  EXPECT_EQ(o.table.status, 1);
  EXPECT_TRUE(has(o.table.out, c.result)) << o.table.out;
  EXPECT_EQ(o.jsonStatus, 1);
  EXPECT_EQ(o.doc["verdict"], "not balanced");
  EXPECT_EQ(o.doc["balanced"], false);
  EXPECT_EQ(o.doc["culprit"], c.particle);
  EXPECT_EQ(o.csvStatus, 1);
  // The CSV row that holds the culprit says "no" and names it: row 0 for the central body.
  bool named = false;
  for (std::size_t i = 1; i < o.csv.size(); ++i) {
    if (o.csv[i][6] != std::to_string(c.particle)) continue;
    named = true;
    EXPECT_EQ(o.csv[i][9], "no");
    if (c.particle == 1) {
      EXPECT_EQ(o.csv[i][0], "0");
    }
  }
  EXPECT_TRUE(named);
  if (c.particle == 1) {
    EXPECT_EQ(o.doc["centralBody"]["balanced"], false);
  } else {
    const nlohmann::json& worst = o.doc["circles"][o.doc["worstCircle"].get<std::size_t>() - 1];
    EXPECT_EQ(worst["worstParticle"], c.particle);
  }
  // The picture rings the same particle.
  EXPECT_EQ(inspect::plan_picture(s, snapshot::diagnose(s)).marked, c.particle);
}

snapshot::Snapshot body_moved_across() {
  // Three lone charges on a line, the central body moved across it in their plane: their own
  // balance holds to the second order, the pull on the body changes in the first.
  snapshot::Snapshot s = fixture::lone_charges({1.0, 3.0, 10.0}, {0.0, 3.141592653589793, 0.0});
  s.particles[0].pos = s.particles[0].pos + 1e-6 * snapshot::Vec3{0.0, std::cos(0.1), std::sin(0.1)};
  fixture::finish(s);
  return s;
}

snapshot::Snapshot lone_charges_off_a_line() {
  // Each charge balanced along its radius, pushing the others sideways.
  return fixture::lone_charges({1.0, 3.0, 10.0}, {0.0, 2.5, 0.0});
}

snapshot::Snapshot one_charge_faster() {
  snapshot::Snapshot s = fixture::ring_snapshot({.charges = 3, .tilt = 0.2});
  s.particles[2].vel = 1.001 * s.particles[2].vel;
  fixture::finish(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, NamesOneCulprit,
    ::testing::Values(
        Culprit{"CentralBodyMoved", body_moved_across, 1,
                "result: NOT BALANCED (the pull on the central body does not match its recoil: "
                "residual "},
        Culprit{"ChargesOffALine", lone_charges_off_a_line, 1,
                "result: NOT BALANCED (the pull on the central body does not match its recoil: "
                "residual "},
        Culprit{"OneChargeFaster", one_charge_faster, 3,
                "result: NOT BALANCED (largest residual 1.997e-03 in circle 1)"}),
    [](const auto& param) { return std::string(param.param.name); });

// A snapshot whose every charge stands at its own distance has as many circles as charges: the
// table shows the worst of them and counts the rest; the JSON document keeps up to 1000, the
// CSV table every one.
TEST(Verdict, ATableOfManyCirclesShowsTheWorstAndCountsTheRest) {
  snapshot::Snapshot s = fixture::central_body(60.0, 1.0 - 60 * 1e-4);
  for (int i = 1; i <= 60; ++i) {
    fixture::add_ring(s, {.charges = 1, .radius = 1.0 + 0.1 * i, .phase = 0.7 * i}, 5.0);
  }
  fixture::finish(s);
  RunFolder dir;
  dir.write("many.snap", fixture::snapshot_text(s));
  Outputs o = inspect_all(dir, "many.snap");
  EXPECT_EQ(o.table.status, 1);
  // Table rows: the circle's number right-aligned in the first eight columns, from the circle
  // table's heading to the blank line after it (the table in physical units repeats its rows).
  std::size_t rows = 0;
  std::istringstream lines(o.table.out);
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  circle  charges", 0) == 0) inTable = true;
    if (inTable && line.empty()) break;
    if (inTable && line.size() > 8 && line[7] >= '0' && line[7] <= '9' && line[8] == ' ') ++rows;
  }
  EXPECT_EQ(rows, 40u) << o.table.out;
  EXPECT_TRUE(has(o.table.out, "  ... and 20 more circles (20 out of balance); --csv lists every "
                               "circle\n"))
      << o.table.out;
  EXPECT_EQ(o.doc["circles"].size(), 60u);
  EXPECT_EQ(o.doc["circlesLeftOut"], 0);
  EXPECT_EQ(o.csv.size(), 62u);
}

}  // namespace
