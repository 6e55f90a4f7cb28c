// `ringmodel design`: the files it writes make, in ringinit (or ringmodel build), the very state
// whose forecast it reports; the designs last as long as the charges allow, measured against
// the hand designs and linear ceilings of the issue that asked for them, and far longer than
// the tightest bound radii; refusals and interruptions write nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ringmodel/companion.hpp"

namespace {

using Json = nlohmann::json;
using companion::has;
using test_support::Outcome;
using test_support::RunFolder;

Outcome design(const RunFolder& dir, const std::string& args) {
  return companion::ringmodel(dir, test_support::words("design " + args));
}

// The forecast ringinspect makes of `snapshot` over the design's horizon: the orbits of circle 1
// at which each circle departed by 1e-3 and by 10 % (null where it did not). The inspector may
// find the other charges of a circle out of balance (status 1) where counts differ.
std::vector<std::pair<Json, Json>> forecast_of(const RunFolder& dir, const std::string& snapshot, double horizon) {
  const Outcome f = companion::ringinspect(dir, {snapshot, "--forecast", Json(horizon).dump(), "--json"});
  EXPECT_LE(f.status, 1) << f.err;
  const Json doc = Json::parse(f.out)["forecast"];
  const double period = doc["circle1Period"].get<double>();
  std::vector<std::pair<Json, Json>> times;
  for (const Json& c : doc["circles"]) {
    Json at[2];
    for (const Json& d : c["departs"]) {
      const int k = d["level"].get<double>() == 1e-3 ? 0 : d["level"].get<double>() == 0.1 ? 1 : -1;
      if (k >= 0 && d["time"].is_number()) at[k] = d["time"].get<double>() / period;
    }
    times.emplace_back(at[0], at[1]);
  }
  return times;
}

void expect_same_times(const Json& designed, const std::vector<std::pair<Json, Json>>& forecast) {
  ASSERT_EQ(designed["circles"].size(), forecast.size());
  for (std::size_t i = 0; i < forecast.size(); ++i) {
    SCOPED_TRACE("circle " + std::to_string(i + 1));
    const Json& c = designed["circles"][i];
    for (const auto& [mine, theirs] :
         {std::pair{c["departs"], forecast[i].first}, {c["breaksUp"], forecast[i].second}}) {
      ASSERT_EQ(mine.is_null(), theirs.is_null()) << mine << " " << theirs;
      if (!mine.is_null()) {
        EXPECT_NEAR(mine.get<double>(), theirs.get<double>(), 1e-9);
      }
    }
  }
}

// ringinit, run on the files the design wrote, makes the state the design forecast: the
// inspector finds it consistent and balanced, and its own forecast over the design's horizon
// finds every circle depart when the design says it does.
TEST(Design, RingInitMakesFromTheFilesTheStateTheDesignForecast) {
  RunFolder dir;
  const Outcome designed = design(dir, "--circles 3 --charges 4 --json");
  ASSERT_EQ(designed.status, 0) << designed.err;
  const Json d = Json::parse(designed.out);
  EXPECT_EQ(d["files"][0], "KoVaLmp2.dat");
  EXPECT_EQ(d["files"][1], "ring3x4.rad");
  for (const Json& f : d["files"]) EXPECT_TRUE(dir.exists(f.get<std::string>())) << f;
  EXPECT_EQ(d["phases"] == "file", dir.exists("KoVaCfi0.dat"));
  for (const Json& c : d["circles"]) EXPECT_GE(c["margin"].get<double>(), 0.01) << c;

  const Outcome checked = companion::ringmodel(dir, {"check"});
  EXPECT_EQ(checked.status, 0) << checked.out;
  const Outcome ran = companion::ringinit(dir);
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "");
  const Outcome inspected = companion::ringinspect(dir, {"ring3x4.snap"});
  EXPECT_EQ(inspected.status, 0) << inspected.out;
  expect_same_times(d, forecast_of(dir, "ring3x4.snap", d["horizon"].get<double>()));
}

// Circles ringinit cannot describe: a model file that ringmodel build makes the same state of.
TEST(Design, CirclesOfTheirOwnGiveAModelFileForBuild) {
  RunFolder dir;
  const Outcome designed = design(dir, "--charges 2,8 --json");
  ASSERT_EQ(designed.status, 0) << designed.err;
  const Json d = Json::parse(designed.out);
  ASSERT_EQ(d["files"].size(), 1u);
  EXPECT_EQ(d["files"][0], "ring-2-8.toml");
  EXPECT_FALSE(dir.exists("KoVaLmp2.dat"));
  const Outcome built = companion::ringmodel(dir, {"build", "--model", "ring-2-8.toml"});
  ASSERT_EQ(built.status, 0) << built.err;
  expect_same_times(d, forecast_of(dir, "ring-2-8.snap", d["horizon"].get<double>()));
}

// The goals, against figures found apart from the program. The ceiling of the innermost circle
// (its ring about the whole nucleus, the time from a rounding of 1e-16 to a break-up of 10 %):
// 3 x 4, the hand design (radii 1, 2, 4, phases 0, pi/8, pi/4) broke up after 8.56 orbits,
// within about 0.2 of it; 2 x 6 and the ion about 36, the linear estimate's 1e-3 departures
// 4.53 and 7.12 orbits, which a 10 % break-up takes ln(1e15) / ln(1e13) as long to reach. The
// design breaks up after at least 80 % of it, and long after the tightest bound radii (0.23 and
// 0.24 orbits for 3 x 4 and 2 x 6), which are followed on to the horizon; the 3 x 4 design
// departs by 1e-3 only after 5 orbits.
TEST(Design, LastsAsLongAsTheChargesAllow) {
  const double scale = std::log(1e15) / std::log(1e13);
  struct Case {
    const char* args;
    double ceiling;
    double departs;  // at least, by 1e-3
  };
  const Case cases[] = {
      {"--circles 3 --charges 4", 8.56, 5.0},
      {"--circles 2 --charges 6", 4.53 * scale, 0.0},
      {"--circles 2 --charges 6 --nucleus-charge 36", 7.12 * scale, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunFolder dir;
    const Outcome designed = design(dir, std::string(c.args) + " --json");
    ASSERT_EQ(designed.status, 0) << designed.err;
    const Json d = Json::parse(designed.out);
    EXPECT_EQ(d["limiting"], 1);
    EXPECT_NEAR(d["circles"][0]["ceiling"].get<double>(), c.ceiling, 0.03 * c.ceiling);
    const Json& kept = d["forecast"]["design"];
    const Json& tight = d["forecast"]["tight"];
    ASSERT_TRUE(kept["breaksUp"].is_number()) << kept;
    EXPECT_GE(kept["breaksUp"].get<double>(), 0.8 * c.ceiling);
    ASSERT_TRUE(tight["breaksUp"].is_number()) << tight;
    EXPECT_LT(tight["breaksUp"].get<double>(), 0.5);
    // The tightest radii are followed through their break-up, as ringinspect follows them: to
    // the horizon, within the forecast's budget for so few charges.
    EXPECT_NEAR(tight["reached"].get<double>(), d["horizon"].get<double>(), 1e-12 * d["horizon"].get<double>()) << tight;
    EXPECT_GE(kept["departs"].get<double>(), c.departs);
    for (const Json& circle : d["circles"]) EXPECT_GE(circle["margin"].get<double>(), 0.01) << circle;
  }
}

// Nothing is written when the design is refused, whatever the reason; an existing file is
// replaced only with --force.
TEST(Design, RefusalsWriteNothing) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--circles 3 --charges 4 --swing 0", "--swing"},
      {"--circles 3 --charges 4 --orbits -2", "--orbits"},
      {"--circles 1 --charges 473", "no radii bind circles of 473 charges"},
      {"--charges 2,8 --nucleus-charge 4", "no radii bind circle 2 (8 charges)"},
      {"--circles 3 --charges 4 --radii x.rad", "--radii"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunFolder dir;
    const Outcome o = design(dir, c.args);
    EXPECT_EQ(o.status, 2) << o.out;
    EXPECT_TRUE(has(o.err, c.says)) << o.err;
    EXPECT_EQ(companion::listing(dir), "");
  }
  RunFolder dir;
  dir.write("ring3x4.rad", "an older file\n");
  const Outcome kept = design(dir, "--circles 3 --charges 4");
  EXPECT_EQ(kept.status, 2);
  EXPECT_TRUE(has(kept.err, "ring3x4.rad exists; give --force")) << kept.err;
  EXPECT_EQ(companion::listing(dir), "ring3x4.rad an older file\n\n");
  EXPECT_EQ(design(dir, "--circles 3 --charges 4 --force").status, 0);
  EXPECT_NE(dir.read("ring3x4.rad"), "an older file\n");
}

// An interruption while the forecasts run (their threads are there) ends the design as the
// signal ends it, and leaves the files as they were.
TEST(Design, AnInterruptionLeavesTheFilesAsTheyWere) {
  RunFolder dir;
  dir.write("KoVaLmp2.dat", "an older file\n");
  test_support::Spawned run(dir.path(), {.program = RINGMODEL_EXE,
                                         .args = test_support::words("design --circles 3 --charges 4 --orbits 5000 "
                                                                     "--long --force")});
  const auto threads = [&] {
    std::error_code ec;
    const auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(run.pid()) + "/task", ec);
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
  };
  ASSERT_TRUE(run.stop_when([&] { return threads() >= 3; })) << "the forecasts never started";
  run.signal(SIGINT);
  run.resume();
  EXPECT_EQ(run.wait().signal, SIGINT);
  EXPECT_EQ(companion::listing(dir), "KoVaLmp2.dat an older file\n\n");
}

}  // namespace
