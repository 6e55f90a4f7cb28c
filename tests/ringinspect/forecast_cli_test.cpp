// ringinspect --forecast as a script sees it: the verdict as the last line of the table and in
// the JSON document, the time series at the times asked for, the picture, the exit status that
// stays the check's, a refusal beyond the cost cap, and the options' usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ringinspect/inspect_run.hpp"
#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"
#include "support/xml_check.hpp"

namespace {

using test_support::Outcome;
using test_support::RunFolder;

using inspect_test::inspect_in;

using test_support::has;

std::string last_line(const std::string& text) {
  std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
  std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// A ring of 3 about a body of charge 3: unstable in the plane at 1.2670 sqrt(q^2 / (m a^3)),
// 5.1 e-folds per orbit, so that rounding of 1e-16 reaches 1e-3 after about 6 orbits.
void ring_of_three(const RunFolder& dir) {
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.charges = 3, .radius = 2.0, .tilt = 0.2})));
}

// An electron about a nucleus 3,670 times heavier, at the speed of a circle about a fixed
// nucleus: a two-body orbit whose radius swings by 2 m_e / m_N, 5.4e-4.
void hydrogen_like(const RunFolder& dir) {
  const double electron = 9.10938e-31, nucleus = 1.67262e-27 + 1.67493e-27;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot(
                            {.charges = 1, .radius = 17.5, .chargeMass = electron / (electron + nucleus)})));
}

// Whether the line is "forecast: circle 1 departs by 1e-3 after t = T tU (X orbits of circle 1)".
bool circle_1_departs(const std::string& line) {
  double t = 0.0, x = 0.0;
  int end = 0;
  return std::sscanf(line.c_str(), "forecast: circle 1 departs by 1e-3 after t = %lf tU (%lf orbits of circle 1)%n", &t,
                     &x, &end) == 2 &&
         end == static_cast<int>(line.size()) && t > 0.0 && x > 0.0;
}

TEST(ForecastCli, TheVerdictIsTheLastLineAndTheStatusStaysTheCheck) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome o = inspect_in(dir, "snap.dat --forecast 8");
  EXPECT_EQ(o.status, 0) << o.err;  // balanced at the start, whatever happens next
  EXPECT_TRUE(has(o.out, "\nresult: consistent and balanced\nnote: \"balanced\" describes the start (t = 0); "
                         "--forecast says how long the circles hold\n"))
      << o.out;
  EXPECT_TRUE(has(o.out, "\nforecast: 8 orbits of circle 1 (t = 0 .. ")) << o.out;
  EXPECT_TRUE(has(o.out, "accuracy: energy kept to ")) << o.out;
  EXPECT_TRUE(has(o.out, "linear modes of the circle")) << o.out;
  EXPECT_TRUE(has(o.out, "(1.267) at k = 1")) << o.out;
  EXPECT_TRUE(circle_1_departs(last_line(o.out))) << last_line(o.out);

  hydrogen_like(dir);
  Outcome two = inspect_in(dir, "snap.dat --forecast");
  EXPECT_EQ(two.status, 0) << two.out;
  EXPECT_EQ(last_line(two.out), "forecast: holds within 1e-3 for at least 10 orbits of circle 1");
  EXPECT_TRUE(has(two.out, "linear modes: none: a single charge and the body make a two-body orbit")) << two.out;

  // Out of balance at the start (1 % too fast): the check fails, and the forecast still runs.
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.charges = 3, .radius = 2.0, .speedFactor = 1.01})));
  Outcome fast = inspect_in(dir, "snap.dat --forecast 2");
  EXPECT_EQ(fast.status, 1) << fast.out;
  EXPECT_TRUE(has(fast.out, "result: NOT BALANCED")) << fast.out;
  EXPECT_EQ(last_line(fast.out).rfind("forecast: circle 1 departs by 1e-3 after t = ", 0), 0u) << fast.out;
}

TEST(ForecastCli, TheJsonDocumentCarriesTheSameVerdict) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome text = inspect_in(dir, "snap.dat --forecast 8");
  Outcome o = inspect_in(dir, "snap.dat --forecast 8 --json");
  ASSERT_EQ(o.status, 0) << o.err;
  auto doc = nlohmann::json::parse(o.out);
  const auto& f = doc["forecast"];
  EXPECT_EQ(f["verdict"], last_line(text.out));
  EXPECT_EQ(f["ran"], true);
  EXPECT_EQ(f["holds"], false);
  EXPECT_EQ(f["departs"]["circle"], 1);
  EXPECT_NEAR(f["orbitsOfCircle1"].get<double>(), 8.0, 1e-12);
  const double period = doc["circles"][0]["period"].get<double>();
  EXPECT_LE(f["step"].get<double>(), period / 1000.0 * (1.0 + 1e-12));
  EXPECT_EQ(f["circles"][0]["departs"][1]["time"], f["departs"]["time"]);
  EXPECT_LT(f["trustedEnergyDrift"].get<double>(), 1e-6);
  const auto& modes = f["linearModes"];
  EXPECT_NEAR(modes["largestGrowthInUnits"].get<double>(), 1.2670, 5e-4);
  EXPECT_EQ(modes["stableOutOfPlane"], true);
  EXPECT_NEAR(modes["measuredOverLinear"].get<double>(), 1.0, 0.05);
  EXPECT_EQ(doc["exitStatus"], 0);
  // The check's verdict is about the start, in the document as under the table.
  EXPECT_EQ(doc["verdict"], "consistent and balanced");
  EXPECT_TRUE(has(text.out, "\nnote: " + doc["verdictNote"].get<std::string>() + "\n")) << doc["verdictNote"];
  EXPECT_TRUE(has(doc["verdictNote"].get<std::string>(), "describes the start (t = 0)")) << doc["verdictNote"];
}

TEST(ForecastCli, TheCsvSamplesFallOnTheTimesAskedFor) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome o = inspect_in(dir, "snap.dat --until 0.5 --every 0.1 --csv");
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream lines(o.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "time_tU,orbits_circle1,circle,departure,radius_min_lU,radius_max_lU,height,phase_slip_rad");
  std::vector<std::string> times;
  while (std::getline(lines, line)) {
    times.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 7) << line;
    EXPECT_EQ(line.substr(line.find(',', line.find(',') + 1) + 1, 2), "1,") << line;  // the circle
  }
  EXPECT_EQ(times, (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5"}));
}

TEST(ForecastCli, DrawsEachCircleDepartingOnALogarithmicScale) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome o = inspect_in(dir, "snap.dat --forecast 8 --forecast-plot f.svg --plot p.png");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(has(o.out, "picture: p.png\nforecast picture: f.svg\n")) << o.out;
  xml_check::Summary svg = xml_check::parse(dir.read("f.svg"));
  EXPECT_TRUE(svg.wellFormed) << svg.error;
  EXPECT_EQ(svg.root, "svg");
  EXPECT_GT(svg.elements["path"] + svg.elements["use"], 40);
  Outcome png = inspect_in(dir, "snap.dat --until 1 --forecast-plot f.PNG --json");
  ASSERT_EQ(png.status, 0) << png.err;
  const std::string image = dir.read("f.PNG");
  ASSERT_GT(image.size(), 24u);
  EXPECT_EQ(image.substr(1, 3), "PNG");
  auto big_endian = [&](std::size_t at) {
    return (static_cast<unsigned char>(image[at]) << 24) | (static_cast<unsigned char>(image[at + 1]) << 16) |
           (static_cast<unsigned char>(image[at + 2]) << 8) | static_cast<unsigned char>(image[at + 3]);
  };
  EXPECT_EQ(big_endian(16), 1200u);
  EXPECT_EQ(big_endian(20), 760u);
  auto doc = nlohmann::json::parse(png.out);
  EXPECT_EQ(doc["pictures"][0]["file"], "f.PNG");
  EXPECT_EQ(doc["pictures"][0]["written"], true);
}

TEST(ForecastCli, BeyondTheCostCapItIsRefusedWithItsEstimate) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome o = inspect_in(dir, "snap.dat --until 1e9");
  EXPECT_EQ(o.status, 2) << o.out;
  EXPECT_TRUE(has(o.err, "ringinspect: no forecast: it would take about ")) << o.err;
  EXPECT_TRUE(has(o.err, "--long runs it all the same")) << o.err;
  EXPECT_TRUE(has(o.out, "\nresult: consistent and balanced\n")) << o.out;
  EXPECT_EQ(last_line(o.out).rfind("forecast: not run: it would take about ", 0), 0u) << o.out;
  Outcome json = inspect_in(dir, "snap.dat --until 1e9 --json");
  auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["forecast"]["refused"], true);
  EXPECT_GT(doc["forecast"]["estimate"]["seconds"].get<double>(), 60.0);
  EXPECT_EQ(doc["exitStatus"], 2);
}

TEST(ForecastCli, UsageErrorsNameTheOption) {
  RunFolder dir;
  ring_of_three(dir);
  std::filesystem::create_symlink("snap.dat", dir.path() / "link.svg");
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"snap.dat --every 0.1", "--every belongs to a forecast"},
      {"snap.dat --long", "--long belongs to a forecast"},
      {"snap.dat --forecast 0", "must be a positive number"},
      {"snap.dat --forecast ten", "--forecast ten: the number of orbits"},
      {"snap.dat --forecast 5 --until 2", "give one"},
      {"snap.dat --until -1", "--until"},
      {"snap.dat --forecast --steps 999", "--steps: at least 1000"},
      {"snap.dat --forecast --every 0.1 --samples 4", "excludes"},
      {"snap.dat --forecast --samples 0", "--samples: at least 1"},
      // Values that are no number of the kind asked for, named as typed.
      {"snap.dat --until 2tU", "--until: value '2tU' is not a finite number"},
      {"snap.dat --forecast --every 1/10", "--every: value '1/10' is not a finite number"},
      {"snap.dat --forecast --steps many", "--steps: value 'many' is not a finite number"},
      {"snap.dat --forecast --samples 2.5", "--samples: value '2.5' is not a whole number"},
      {"snap.dat --forecast --samples -1", "--samples: value '-1' is not a whole number"},
      {"snap.dat --forecast-plot f.gif", "--forecast-plot f.gif: the format comes from the extension"},
      {"snap.dat --forecast-plot link.svg", "--forecast-plot link.svg names the snapshot being read"},
      {"snap.dat --forecast --plot a.svg --forecast-plot a.svg", "--plot and --forecast-plot name the same file"},
  };
  for (const Case& c : cases) {
    Outcome o = inspect_in(dir, c.args);
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_TRUE(has(o.err, c.says)) << c.args << ": " << o.err;
    EXPECT_EQ(o.out, "") << c.args;
  }
  // Named right after --forecast, the snapshot is taken as such, with the default orbits.
  Outcome named = inspect_in(dir, "--forecast snap.dat --until 0.2");
  EXPECT_EQ(named.status, 0) << named.err;
  Outcome help = inspect_in(dir, "--help");
  EXPECT_TRUE(has(help.out, "  --forecast [ORBITS]   follow ORBITS orbits of circle 1 (default 10)")) << help.out;
}

}  // namespace
