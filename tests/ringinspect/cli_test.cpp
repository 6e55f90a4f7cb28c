// ringinspect as a script sees it: the table on standard output, messages on standard error,
// the exit status 0 (consistent and balanced), 1 (not) or 2 (unreadable, wrong use), and the
// machine-readable forms of the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

#include "ringinspect/inspect_run.hpp"
#include "snapshot/snapshot_reader.hpp"
#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using test_support::Outcome;
using test_support::RunFolder;

using inspect_test::inspect_in;

using test_support::has;

// The good case of this group: a fixture ring whose speeds balance the pulls must give status 0,
// nothing on standard error, and a table whose text is matched down to its spacing. Only the tilt
// is set here, so the 3 charges and the radius 2 in the expected lines are the fixture's defaults.
TEST(Cli, BalancedRingPassesWithItsTable) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.1})));
  Outcome o = inspect_in(dir, "snap.dat");
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(has(o.out, "ringinspect: snap.dat\n"));
  EXPECT_TRUE(has(o.out, "  particles               4 (the central body and 3 charges on 1 circle)"));
  // With forces that fall as 1/r^2 and every particle in balance on its circle, twice the kinetic
  // energy equals the size of the potential energy, so the ratio is 1 to all the digits printed.
  EXPECT_TRUE(has(o.out, "  virial ratio 2T/|U|     1.000000000000\n"));
  // The fixture takes the tilt in radians and the table gives degrees: 0.1 * 180 / pi = 5.729578.
  EXPECT_TRUE(has(o.out, "  tilt                    5.729578 degrees"));
  EXPECT_TRUE(has(o.out, "  circle  charges         radius [lU]"));
  EXPECT_TRUE(has(o.out, "       1        3     2.000000000e+00"));
  EXPECT_TRUE(has(o.out, "  forces: summed over all other particles for every particle\n"));
  EXPECT_TRUE(has(o.out, "\nresult: consistent and balanced\n"));
}

// Speeds 1 % too high raise the needed m v^2 / r by 1.01^2 = 1.0201 while the pull stays the same.
// The residual is the shortfall as a share of the new m v^2 / r: 0.0201 / 1.0201 = 0.01970, the
// 1.970e-02 expected below.
TEST(Cli, FasterChargesFailAndShowTheResidual) {
  RunFolder dir;
  dir.write("snap.dat",
            fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.1, .speedFactor = 1.01})));
  Outcome o = inspect_in(dir, "snap.dat");
  EXPECT_EQ(o.status, 1) << o.out;
  // The circle's row rounds the residual to two decimals, while the summary lines below it give
  // three, hence the two spellings of one number.
  EXPECT_TRUE(has(o.out, "1.97e-02  <-- above 1e-09\n"));
  EXPECT_TRUE(has(o.out, "largest residual 1.970e-02 (circle 1, particle 2) EXCEEDS 1e-09"));
  EXPECT_TRUE(has(o.out, "result: NOT BALANCED (largest residual 1.970e-02 in circle 1)"));
}

// A ring model balances the first charge of each circle: a ring of 8 about a ring of 2 feels the
// two unevenly, and some of its charges are out of balance. The check says why, in the table and
// the JSON document, and how far the pulls differ (here worked out again from the positions);
// the verdict and the status stay "not balanced". A ring all of whose charges turn too fast, or
// one of whose charges does, gets no such note.
TEST(Cli, UnevenPullsOfARingModelAreExplained) {
  RunFolder dir;
  Outcome made =
      dir.run({.program = RINGMODEL_EXE,
               .args = test_support::words("build --charges 2,8 --nucleus-charge 10 --radii 1,3 "
                                           "--snapshot model.snap")});
  ASSERT_EQ(made.status, 0) << made.err;
  Outcome table = inspect_in(dir, "model.snap");
  EXPECT_EQ(table.status, 1) << table.out;
  EXPECT_TRUE(
      has(table.out, "\n  note: circle 2 turns rigidly, but the pulls on its charges differ by "))
      << table.out;
  EXPECT_TRUE(has(table.out, "docs/models.md")) << table.out;
  EXPECT_TRUE(has(table.out, "\nresult: NOT BALANCED (largest residual ")) << table.out;
  Outcome json = inspect_in(dir, "model.snap --json");
  EXPECT_EQ(json.status, 1);
  nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["verdict"], "not balanced");
  ASSERT_EQ(doc["balanceNotes"].size(), 1u);
  // Half a turn maps both rings onto themselves, so the two inner charges feel equal pulls. The
  // step of the outer ring, an eighth of a turn, does not map the ring of 2 onto itself, so the
  // outer charges feel different ones.
  EXPECT_EQ(doc["circles"][0]["unevenPulls"], false);
  EXPECT_EQ(doc["circles"][1]["unevenPulls"], true);

  // The outward field on each charge of the ring of 8 (particles 4 to 11), from every other
  // particle, about the axis normal to the plane of the charges.
  auto read = snapshot::read_snapshot_file((dir.path() / "model.snap").string());
  // An ASSERT, since std::get would throw on the reader's other result.
  ASSERT_TRUE(std::holds_alternative<snapshot::Snapshot>(read));
  const auto& ps = std::get<snapshot::Snapshot>(read).particles;
  ASSERT_EQ(ps.size(), 11u);
  // Both vectors start at the central body and must not lie on one line, or their cross product
  // would be zero and give no direction. One charge is therefore taken from each ring: index 1 is
  // the first of the ring of 2, index 3 the first of the ring of 8. The sign of the axis does not
  // matter, because it enters twice in the projection below.
  const snapshot::Vec3 axis =
      snapshot::unit(snapshot::cross(ps[1].pos - ps[0].pos, ps[3].pos - ps[0].pos));
  std::vector<long double> outward;
  for (std::size_t i = 3; i < ps.size(); ++i) {
    snapshot::Vec3 r = ps[i].pos - ps[0].pos;
    // Taking away the part of r along the axis leaves the direction from the axis to the charge,
    // along which the pull must hold it on its circle.
    const snapshot::Vec3 out = snapshot::unit(r - snapshot::dot(r, axis) * axis);
    long double field = 0.0L;
    for (std::size_t j = 0; j < ps.size(); ++j) {
      // A particle exerts no force on itself, and its zero distance would divide by zero.
      if (j == i) continue;
      const snapshot::Vec3 d = ps[i].pos - ps[j].pos;
      const long double dist = std::sqrt(static_cast<long double>(snapshot::dot(d, d)));
      // One term of Coulomb's law, q d / |d|^3, projected on the outward direction. The coupling
      // constant and the charge of particle i are left out: they are the same factor for the whole
      // ring and cancel in the ratio formed below.
      field +=
          ps[j].charge * static_cast<long double>(snapshot::dot(d, out)) / (dist * dist * dist);
    }
    outward.push_back(field);
  }
  const auto [low, high] = std::minmax_element(outward.begin(), outward.end());
  // The start value sets the type std::accumulate sums in; a plain 0 would cut each partial sum to
  // an int.
  const long double mean = std::accumulate(outward.begin(), outward.end(), 0.0L) / outward.size();
  // The spread is taken relative to the size of the mean, so the sign convention of the field does
  // not matter.
  const double difference = static_cast<double>((*high - *low) / std::fabs(mean));
  EXPECT_NEAR(doc["circles"][1]["pullDifference"].get<double>(), difference, 1e-9 * difference);

  snapshot::Snapshot fast = fixture::ring_snapshot({.tilt = 0.1, .speedFactor = 1.01});
  snapshot::Snapshot one = fixture::ring_snapshot({.tilt = 0.1});
  // Index 2 is particle 3, the second charge of the ring. The positions are untouched, so the
  // pulls stay even and only this speed is wrong.
  one.particles[2].vel = 1.01 * one.particles[2].vel;
  fixture::finish(one);
  for (const snapshot::Snapshot& s : {fast, one}) {
    dir.write("snap.dat", fixture::snapshot_text(s));
    Outcome o = inspect_in(dir, "snap.dat --json");
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(nlohmann::json::parse(o.out)["balanceNotes"].empty()) << o.out;
  }
}

TEST(Cli, InconsistentHeaderFails) {
  RunFolder dir;
  snapshot::Snapshot s = fixture::ring_snapshot({});
  // Only the stated value changes, not the particles, so the header disagrees with them by one
  // part in a thousand. That one edit must be counted as one problem, and the result line must
  // name it rather than the balance.
  s.header.L.z *= 1.001;
  dir.write("snap.dat", fixture::snapshot_text(s));
  Outcome o = inspect_in(dir, "snap.dat");
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(has(o.out, "  PROBLEM: the header's angular momentum"));
  EXPECT_TRUE(has(o.out, "result: NOT CONSISTENT (1 problem)\n"));
}

TEST(Cli, TruncatedSnapshotGivesTheLineAndItem) {
  RunFolder dir;
  std::string text = fixture::snapshot_text(fixture::ring_snapshot({}));
  // Header 8 lines, four particles of 6 lines, then the first trailer line (4 items) only.
  std::size_t cut = 0;
  // Each pass moves cut just past the next newline, so after 8 + 24 + 1 = 33 passes it is the
  // length of the first 33 lines. The text must have at least that many: a failed find returns
  // npos, and adding 1 would wrap cut back to 0.
  for (int lines = 0; lines < 8 + 4 * 6 + 1; ++lines) cut = text.find('\n', cut) + 1;
  dir.write("snap.dat", text.substr(0, cut));
  Outcome o = inspect_in(dir, "snap.dat --svg pic.svg");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "ringinspect: snap.dat line 33: the file ends inside the trailer record: "
                   "item 5 of 16 is missing\n");
  // A picture was asked for, but an unreadable snapshot must not leave one behind.
  EXPECT_FALSE(dir.exists("pic.svg"));

  // Asked for JSON, a script still gets one document, saying why.
  Outcome json = inspect_in(dir, "snap.dat --json");
  EXPECT_EQ(json.status, 2);
  nlohmann::json doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["readable"], false);
  EXPECT_EQ(doc["verdict"], "unreadable");
  EXPECT_EQ(doc["exitStatus"], 2);
  EXPECT_EQ(doc["error"]["line"], 33);
  // The document keeps the line number in a field of its own, so the message lacks the program,
  // file and line that standard error puts before it.
  EXPECT_EQ(doc["error"]["message"], "the file ends inside the trailer record: item 5 of 16 is missing");
}

TEST(Cli, WrongUseAndMissingFilesExitWithTwo) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({})));
  // In turn: no snapshot, an option without its value, an unknown option, two output forms at
  // once, an unsupported picture ending, no ending at all, and a repeated --svg. The snapshot
  // named is readable, so the refusal comes from the arguments alone.
  for (const char* args :
       {"", "snap.dat --svg", "--colour snap.dat", "snap.dat --json --csv",
        "snap.dat --plot pic.gif", "snap.dat --plot picture", "snap.dat --svg a.svg --svg b.svg"}) {
    Outcome o = inspect_in(dir, args);
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_TRUE(has(o.err, "usage: ringinspect SNAPFILE... [--svg OUT.svg]")) << args;
  }
  Outcome missing = inspect_in(dir, "none.dat");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "ringinspect: none.dat: cannot open the file: No such file or directory\n");

  // Here the snapshot reads well and only the picture fails, which must still give 2 and not the
  // verdict's 0 or 1.
  Outcome unwritable = inspect_in(dir, "snap.dat --svg no/such/folder.svg");
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_EQ(unwritable.err,
            "ringinspect: cannot write no/such/folder.svg: No such file or directory "
            "(nothing was left in its place)\n");

  Outcome help = inspect_in(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(has(help.out, "Exit status: 0 consistent and balanced"));
  EXPECT_TRUE(has(help.out, "--plot FILE"));

  Outcome version = inspect_in(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("ringinspect ") + RINGINIT_VERSION + "\n");
}

// The JSON document and the CSV table say the same as the table, in forms a script reads.
TEST(Cli, JsonAndCsvCarryTheTable) {
  RunFolder dir;
  // The central body's mass leaves room for 12 charges of 1e-4 each: 0.9988 + 0.0012 = 1, the
  // total mass checked below.
  snapshot::Snapshot s = fixture::central_body(12.0, 1.0 - 12 * 1e-4);
  // The last argument is the speed of the ring's charges, as the check of 10.0 for circle 2 shows.
  fixture::add_ring(s, {.charges = 6, .radius = 1.0}, 30.0);
  fixture::add_ring(s, {.charges = 6, .radius = 3.0, .phase = 0.1}, 10.0);
  fixture::finish(s);
  dir.write("two.snap", fixture::snapshot_text(s));

  Outcome json = inspect_in(dir, "two.snap --json");
  EXPECT_EQ(json.status, 1);  // the speeds are round numbers, not the balanced ones
  EXPECT_EQ(json.err, "");
  // The parser throws on text before or after the document, so a stray message on standard output
  // would fail the test.
  nlohmann::json doc = nlohmann::json::parse(json.out);  // nothing else on standard output
  EXPECT_EQ(doc["program"], "ringinspect");
  EXPECT_EQ(doc["version"], RINGINIT_VERSION);
  EXPECT_EQ(doc["snapshot"], "two.snap");
  EXPECT_EQ(doc["particles"], 13);
  EXPECT_EQ(doc["circleCount"], 2);
  EXPECT_EQ(doc["consistent"], true);
  EXPECT_EQ(doc["balanced"], false);
  EXPECT_EQ(doc["verdict"], "not balanced");
  EXPECT_EQ(doc["exitStatus"], 1);
  EXPECT_EQ(doc["exitStatusMeaning"], "readable, but inconsistent or out of balance");
  EXPECT_EQ(doc["forces"]["everyCharge"], true);
  EXPECT_DOUBLE_EQ(doc["totals"]["mass"].get<double>(), 1.0);
  ASSERT_EQ(doc["circles"].size(), 2u);
  EXPECT_EQ(doc["circles"][1]["circle"], 2);
  EXPECT_EQ(doc["circles"][1]["charges"], 6);
  EXPECT_NEAR(doc["circles"][1]["radius"].get<double>(), 3.0, 1e-12);
  EXPECT_NEAR(doc["circles"][1]["speed"].get<double>(), 10.0, 1e-12);
  EXPECT_EQ(doc["circles"][1]["chargesSummed"], 6);
  EXPECT_EQ(doc["circles"][1]["balanced"], false);
  // The expected circle is worked out from the document's own residuals, so the test does not
  // depend on which of the two rings is further out of balance.
  EXPECT_EQ(doc["worstCircle"], doc["circles"][0]["residual"] > doc["circles"][1]["residual"] ? 1 : 2);

  Outcome csv = inspect_in(dir, "two.snap --csv");
  EXPECT_EQ(csv.status, 1);
  std::istringstream lines(csv.out);
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, ',');) cells.push_back(cell);
    // std::getline gives no cell after a final comma: "a,b," yields two cells where the row has
    // three. Without this the central body's row, which ends in an empty removal energy, would
    // come out one cell short.
    if (!line.empty() && line.back() == ',') cells.emplace_back();  // an empty last cell
    rows.push_back(cells);
  }
  // The heading, the central body and two circles. The check stops the test before rows are
  // indexed.
  ASSERT_EQ(rows.size(), 4u) << csv.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"circle", "charges", "radius_lU", "speed_lU_per_tU",
                                               "period_tU", "residual", "worst_particle",
                                               "charges_summed", "charges_unbalanced", "balanced",
                                               "limit", "radius_m", "radius_a0", "speed_m_per_s",
                                               "period_s", "period_fs", "removal_energy",
                                               "removal_energy_eV"}));
  // Row 0, the central body: particle 1, judged by its pull against its recoil; it has no
  // period and no removal energy.
  ASSERT_EQ(rows[1].size(), rows[0].size());
  EXPECT_EQ(rows[1][0], "0");
  EXPECT_EQ(rows[1][6], "1");
  EXPECT_EQ(std::strtod(rows[1][2].c_str(), nullptr), doc["centralBody"]["distance"].get<double>());
  EXPECT_EQ(std::strtod(rows[1][5].c_str(), nullptr), doc["centralBody"]["residual"].get<double>());
  EXPECT_EQ(rows[1][9], doc["centralBody"]["balanced"].get<bool>() ? "yes" : "no");
  EXPECT_EQ(rows[1][17], "");
  // Circles start at row 2, after the heading and row 0 of the table, so row i is circle i - 1 and
  // sits at index i - 2 in the document: row 2 is circle 1, circles[0].
  for (std::size_t i = 2; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), rows[0].size());
    const nlohmann::json& c = doc["circles"][i - 2];
    EXPECT_EQ(std::stoi(rows[i][0]), static_cast<int>(i - 1));
    EXPECT_EQ(std::stoi(rows[i][1]), c["charges"].get<int>());
    // Seventeen digits: the same doubles as the JSON document.
    EXPECT_EQ(std::strtod(rows[i][2].c_str(), nullptr), c["radius"].get<double>());
    EXPECT_EQ(std::strtod(rows[i][5].c_str(), nullptr), c["residual"].get<double>());
    EXPECT_EQ(rows[i][9], "no");
    EXPECT_EQ(std::strtod(rows[i][10].c_str(), nullptr), c["limit"].get<double>());
    EXPECT_EQ(std::strtod(rows[i][11].c_str(), nullptr), c["radiusM"].get<double>());
    EXPECT_EQ(std::strtod(rows[i][17].c_str(), nullptr), c["removalEnergyEV"].get<double>());
  }
}

// A large picture drawn in the same run as a JSON document: the picture goes to its file and the
// document alone to standard output. The 100 rings of 4 charges weigh 400 * 1e-5 = 0.004 together,
// and the central body has the remaining 0.996.
TEST(Cli, PictureOfAHundredCirclesIsDrawn) {
  snapshot::Snapshot s = fixture::central_body(400.0, 1.0 - 400 * 1e-5);
  for (int i = 1; i <= 100; ++i) {
    // Each ring is turned 0.2 radians further than the one inside it, and the speed falls with the
    // square root of the radius, from 20 at radius 1 to 2 at radius 100.
    fixture::add_ring(s, {.charges = 4, .radius = 1.0 * i, .tilt = 0.3, .chargeMass = 1e-5,
                          .phase = 0.2 * i},
                      20.0 / std::sqrt(1.0 * i));
  }
  fixture::finish(s);
  RunFolder dir;
  dir.write("big.snap", fixture::snapshot_text(s));
  Outcome o = inspect_in(dir, "big.snap --plot big.png --json");
  EXPECT_EQ(o.status, 1);  // the speeds are not the balanced ones
  nlohmann::json doc = nlohmann::json::parse(o.out);
  EXPECT_EQ(doc["circleCount"], 100);
  ASSERT_EQ(doc["pictures"].size(), 1u);
  EXPECT_EQ(doc["pictures"][0]["file"], "big.png");
  EXPECT_EQ(doc["pictures"][0]["written"], true);
  // The eight bytes that open every PNG file. None of them is zero, so comparing with a plain
  // string literal covers them all.
  EXPECT_EQ(dir.read("big.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
