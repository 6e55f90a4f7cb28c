// Every bundled example, run through ringinit, gives a snapshot that the inspector finds
// consistent and balanced, and a picture that parses; made 1 % too fast, it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "snapshot/snapshot_reader.hpp"
#include "support/model_folder.hpp"
#include "support/snapshot_fixture.hpp"
#include "support/xml_check.hpp"

namespace {

namespace fs = std::filesystem;

// The snapshot's name: columns 60 to 71 of record 20 of the parameter file, blanks dropped.
std::string snapshot_name(const fs::path& parameters) {
  std::ifstream in(parameters);
  std::string line;
  for (int record = 1; record <= 20 && std::getline(in, line); ++record) {
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string name = line.size() > 59 ? line.substr(59, 12) : "";
  name.erase(name.find_last_not_of(' ') + 1);
  name.erase(0, name.find_first_not_of(' '));
  return name;
}

// The snapshot with every velocity `factor` times as fast, written as "fast.snap" beside it and
// inspected.
test_support::Outcome inspect_faster(const test_support::RunFolder& dir,
                                     const snapshot::Snapshot& snap, double factor) {
  snapshot::Snapshot fast = snap;
  for (auto& p : fast.particles) p.vel = factor * p.vel;
  fixture::finish(fast);
  dir.write("fast.snap", fixture::snapshot_text(fast));
  return dir.run({.program = RINGINSPECT_EXE, .args = {"fast.snap"}});
}

TEST(Examples, SnapshotsAreConsistentAndBalanced) {
  const fs::path examples = fs::path(RINGINIT_SOURCE_DIR) / "examples";
  int seen = 0;
  for (const auto& example : fs::directory_iterator(examples)) {
    if (!example.is_directory()) continue;
    SCOPED_TRACE(example.path().filename().string());
    ++seen;
    test_support::RunFolder dir;
    dir.copy_files_of(example.path());
    test_support::Outcome made = dir.run();
    ASSERT_EQ(made.status, 0) << made.err;
    std::string snap = snapshot_name(example.path() / "KoVaLmp2.dat");
    ASSERT_TRUE(dir.exists(snap)) << snap;

    test_support::Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {snap, "--svg", "picture.svg"}});
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_NE(o.out.find("\nresult: consistent and balanced\n"), std::string::npos) << o.out;
    xml_check::Summary svg = xml_check::parse(dir.read("picture.svg"));
    EXPECT_TRUE(svg.wellFormed) << svg.error;

    // The same snapshot with every velocity 1 % too fast: each circle is off by
    // 1.01^2 - 1 of the new m v^2 / r.
    auto read = snapshot::read_snapshot_file((dir.path() / snap).string());
    ASSERT_TRUE(std::holds_alternative<snapshot::Snapshot>(read));
    test_support::Outcome f = inspect_faster(dir, std::get<snapshot::Snapshot>(read), 1.01);
    EXPECT_EQ(f.status, 1) << f.out;
    EXPECT_NE(f.out.find("largest residual 1.970e-02"), std::string::npos) << f.out;
    EXPECT_NE(f.out.find("result: NOT BALANCED"), std::string::npos) << f.out;

    // One velocity edited: the circles stay as they are, and only the edited charge is out of
    // balance (its circle named, the others still in balance).
    snapshot::Snapshot edited = std::get<snapshot::Snapshot>(read);
    std::size_t changed = edited.particles.size() - 2;
    edited.particles[changed].vel = 1.02 * edited.particles[changed].vel;
    dir.write("edited.snap", fixture::snapshot_text(edited));
    test_support::Outcome e = dir.run({.program = RINGINSPECT_EXE, .args = {"edited.snap", "--json"}});
    EXPECT_EQ(e.status, 1);
    nlohmann::json doc = nlohmann::json::parse(e.out);
    nlohmann::json plain = nlohmann::json::parse(dir.run({.program = RINGINSPECT_EXE, .args = {snap, "--json"}}).out);
    ASSERT_EQ(doc["circles"].size(), plain["circles"].size());
    for (std::size_t i = 0; i < doc["circles"].size(); ++i) {
      const nlohmann::json& c = doc["circles"][i];
      EXPECT_EQ(c["charges"], plain["circles"][i]["charges"]);
      bool holds = c["worstParticle"] == changed + 1 || i + 1 == doc["worstCircle"];
      EXPECT_EQ(c["balanced"], !holds) << i;
      EXPECT_EQ(c["chargesUnbalanced"], holds ? 1 : 0) << i;
    }
    EXPECT_EQ(doc["circles"][doc["worstCircle"].get<std::size_t>() - 1]["worstParticle"], changed + 1);
  }
  if (seen == 0) GTEST_SKIP() << "no examples bundled";
}

}  // namespace

namespace {

// Snapshots written by ringinit with radii read from a file that span a wide range: every
// circle is found, none is taken for the axis, and the whole is consistent and balanced.
struct WideRadii {
  const char* name;
  int circles;
  int charges;
  std::string radii;  // the radii file
};

class WideRadiiSnapshot : public ::testing::TestWithParam<WideRadii> {};

TEST_P(WideRadiiSnapshot, IsConsistentAndBalanced) {
  const WideRadii& w = GetParam();
  const test_support::ModelFolder dir(w.circles, w.charges, w.radii);
  test_support::Outcome made = dir.run();
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_TRUE(dir.exists("snap.dat")) << made.out;
  test_support::Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--json"}});
  EXPECT_EQ(o.status, 0) << o.out;
  nlohmann::json doc = nlohmann::json::parse(o.out);
  EXPECT_EQ(doc["circleCount"], w.circles);
  EXPECT_TRUE(doc["onAxis"].empty());
  EXPECT_EQ(doc["verdict"], "consistent and balanced") << doc["problems"];
  EXPECT_LT(doc["largestResidual"].get<double>(), 1e-12);
}

// Radii 1, 2, 4, ...: the last of 40 circles is 2^39 times as far out as the first.
std::string doubling(int circles) {
  std::string text;
  double radius = 1.0;
  for (int i = 1; i <= circles; ++i, radius *= 2.0) {
    text += std::to_string(i) + " " + std::to_string(radius) + "\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Radii, WideRadiiSnapshot,
    ::testing::Values(WideRadii{"OneThreeTenBillion", 3, 3, "1 1.0\n2 3.0\n3 1.0E10\n"},
                      WideRadii{"FortyDoubling", 40, 2, doubling(40)}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// The largest circle that binds, 472 charges around 472 with ringinit's own computed radius,
// keeps a net pull of 0.043 against pushes of about 472: the recomputed balance is good to
// about 1e-8 of it, all that the positions' digits resolve. It passes within its widened limit;
// its velocities made 1e-4 faster still fail.
TEST(EdgeOfBinding, RingInitsLargestCircleIsBalancedWithinWhatItsPositionsResolve) {
  const test_support::ModelFolder dir(test_support::circles(1, 472).set(test_support::kTilt, "0.1"));
  test_support::Outcome made = dir.run();
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.out, "");  // the circle is bound
  test_support::Outcome table = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat"}});
  EXPECT_EQ(table.status, 0) << table.out;
  EXPECT_NE(table.out.find("   residual      limit\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("  worst charge: residual "), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\nresult: consistent and balanced\n"), std::string::npos) << table.out;
  nlohmann::json doc = nlohmann::json::parse(dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--json"}}).out);
  const nlohmann::json& circle = doc["circles"][0];
  EXPECT_GT(circle["residual"].get<double>(), 1e-9);
  EXPECT_LT(circle["residual"].get<double>(), circle["limit"].get<double>() / 10.0);
  EXPECT_EQ(doc["worstLimit"], circle["limit"]);
  EXPECT_EQ(doc["verdict"], "consistent and balanced");

  auto read = snapshot::read_snapshot_file((dir.path() / "snap.dat").string());
  ASSERT_TRUE(std::holds_alternative<snapshot::Snapshot>(read));
  test_support::Outcome f = inspect_faster(dir, std::get<snapshot::Snapshot>(read), 1.0001);
  EXPECT_EQ(f.status, 1) << f.out;
  EXPECT_NE(f.out.find("result: NOT BALANCED (residual 2.000e-04 above its limit "),
            std::string::npos)
      << f.out;
}

}  // namespace
