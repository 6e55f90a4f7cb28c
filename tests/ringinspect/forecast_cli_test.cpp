// ringinspect --forecast as a script sees it: the verdict as the last line of the table and in
// the JSON document with each circle's kind of motion, an ensemble's verdict, the time series at
// the times asked for, the picture, the exit status that stays the check's, a refusal beyond the
// cost cap, and the options' usage errors.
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
#include "support/png_header.hpp"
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

// Whether the line is "forecast: broken up: circle 1 by 10 % after X orbits of circle 1 (D per
// decade of seed)", perhaps with what the system became after it.
bool circle_1_breaks_up(const std::string& line) {
  double x = 0.0, d = 0.0;
  int end = 0;
  return std::sscanf(line.c_str(), "forecast: broken up: circle 1 by 10 %% after %lf orbits of circle 1 (%lf per decade of seed)%n",
                     &x, &d, &end) == 2 &&
         (end == static_cast<int>(line.size()) || line.substr(static_cast<std::size_t>(end), 2) == "; ") && x > 0.0 &&
         d > 0.0;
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
  EXPECT_TRUE(has(o.out, "\n  circle   kind        largest swing")) << o.out;
  EXPECT_TRUE(has(o.out, "\n       1   broken up   ")) << o.out;
  EXPECT_TRUE(has(o.out, "\nbecomes")) << o.out;
  EXPECT_TRUE(has(o.out, "\nseeded by: the rounding of the snapshot's digits (16 in ringinit's files)")) << o.out;
  EXPECT_TRUE(circle_1_breaks_up(last_line(o.out))) << last_line(o.out);

  hydrogen_like(dir);
  Outcome two = inspect_in(dir, "snap.dat --forecast");
  EXPECT_EQ(two.status, 0) << two.out;
  EXPECT_EQ(last_line(two.out).rfind("forecast: bounded over 10 orbits of circle 1: largest swing 5.4", 0), 0u)
      << last_line(two.out);
  EXPECT_TRUE(has(two.out, "linear modes: none: a single charge and the body make a two-body orbit")) << two.out;

  // Out of balance at the start (1 % too fast): the check fails, and the forecast still runs.
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.charges = 3, .radius = 2.0, .speedFactor = 1.01})));
  Outcome fast = inspect_in(dir, "snap.dat --forecast 2");
  EXPECT_EQ(fast.status, 1) << fast.out;
  EXPECT_TRUE(has(fast.out, "result: NOT BALANCED")) << fast.out;
  EXPECT_EQ(last_line(fast.out).rfind("forecast: ", 0), 0u) << fast.out;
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
  EXPECT_EQ(f["kind"], "brokenUp");
  EXPECT_EQ(f["kindCircle"], 1);
  EXPECT_EQ(f["limitingCircle"], 1);
  const auto& motion = f["circles"][0]["motion"];
  EXPECT_EQ(motion["kind"], "brokenUp");
  EXPECT_EQ(motion["seeded"], true);
  EXPECT_EQ(motion["brokenUpAt"], f["circles"][0]["departs"][2]["time"]);
  // The rate of its rise, per orbit of its own, against its linear modes' 5.1.
  EXPECT_NEAR(motion["growthEfoldsPerOrbit"].get<double>() / f["circles"][0]["linear"]["efoldsPerOrbit"].get<double>(),
              1.0, 0.05);
  EXPECT_EQ(f["circles"][0]["linear"]["centralCharge"], 3.0);
  // A charge of circle 1, numbered as in the check (the nucleus is particle 1); which of them came
  // closest after the break-up is the seed's.
  EXPECT_GE(f["circles"][0]["fate"]["closestParticle"].get<int>(), 2);
  EXPECT_LE(f["circles"][0]["fate"]["closestParticle"].get<int>(), 4);
  EXPECT_EQ(f["becomes"]["bound"].get<int>() + static_cast<int>(f["becomes"]["ionised"].size()), 3);
  EXPECT_NEAR(f["orbitsOfCircle1"].get<double>(), 8.0, 1e-12);
  EXPECT_EQ(f["firstToDepart"][1]["circle"], 1);
  EXPECT_EQ(f["integrator"], "adaptive");
  EXPECT_LE(f["smallestStep"].get<double>(), f["step"].get<double>());
  // The adaptive step's bound, kept over every step.
  EXPECT_EQ(f["energyBound"], 1e-10);
  EXPECT_LT(f["energyDrift"].get<double>(), 1e-10);
  EXPECT_EQ(f["stopped"], nullptr);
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

// With --ensemble N the snapshot and N perturbed copies of it run, and the ensemble's verdict
// is the last line, the snapshot's own just before it; a seed gives the same copies each time.
TEST(ForecastCli, AnEnsembleSaysWhatIsRobustAndWhatSeedsIt) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome o = inspect_in(dir, "snap.dat --forecast 8 --ensemble 3 --seed 5");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(has(o.out, "\nensemble: the snapshot and 3 copies, each position and velocity component moved by up to "
                         "1e-15 of itself\n          (random seed 5); 4 runs, "))
      << o.out;
  EXPECT_TRUE(has(o.out, "\n  the whole system: broken up in 4 of 4 runs: robust\n")) << o.out;
  EXPECT_TRUE(has(o.out, "\n  first to break up: circle 1 in 4 of 4: robust\n")) << o.out;
  const std::string last = last_line(o.out);
  EXPECT_EQ(last.rfind("forecast: broken up in 4 of 4 runs: circle 1 first in 4, by 10 % after ", 0), 0u) << last;
  const std::string before = last_line(o.out.substr(0, o.out.size() - last.size() - 1));
  EXPECT_EQ(before.rfind("the snapshot as it stands: broken up: circle 1 by 10 % after ", 0), 0u) << before;

  Outcome json = inspect_in(dir, "snap.dat --forecast 8 --ensemble 3 --seed 5 --perturb 1e-12 --json");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  const auto& e = doc["forecast"]["ensemble"];
  EXPECT_EQ(e["copies"], 3);
  EXPECT_EQ(e["seed"], 5);
  EXPECT_EQ(e["perturb"], 1e-12);
  EXPECT_EQ(e["runs"], 4);
  EXPECT_EQ(e["kinds"]["brokenUp"], 4);
  EXPECT_EQ(e["kindRobust"], true);
  EXPECT_EQ(e["firstBrokenUp"][0]["circle"], 1);
  ASSERT_EQ(e["copyVerdicts"].size(), 3u);
  // Seeded ten thousand times more strongly than by the snapshot's rounding, each copy breaks up
  // sooner than the snapshot as it stands: the latest of the four runs.
  EXPECT_EQ(e["circles"][0]["brokenUpAt"]["high"], doc["forecast"]["circles"][0]["motion"]["brokenUpAt"]);
  EXPECT_LT(e["circles"][0]["brokenUpAt"]["middle"].get<double>(), e["circles"][0]["brokenUpAt"]["high"].get<double>());
  Outcome again = inspect_in(dir, "snap.dat --forecast 8 --ensemble 3 --seed 5 --perturb 1e-12 --json");
  EXPECT_EQ(nlohmann::json::parse(again.out)["forecast"]["ensemble"]["copyVerdicts"], e["copyVerdicts"]);
}

// The default example (2 circles of 3) breaks up within its first orbit; its charges then pass
// close to the nucleus and fly far out. Measured apart from the program with an adaptive
// Dormand-Prince integration to 1e-12: over 10 orbits the energy keeps to 3e-11; over 100 a
// charge comes within 0.0103 lU of the nucleus and another goes out to 19,500 lU, ionised. The
// adaptive step keeps its bound through all of it (or stops at the bound and says so); the fixed
// step cannot follow the first close passes and stops where its energy passes 1e-6.
TEST(ForecastCli, TheDefaultExampleIsFollowedThroughItsClosePasses) {
  RunFolder dir;
  std::filesystem::copy_file(std::filesystem::path(RINGINIT_SOURCE_DIR) / "examples" / "default" / "KoVaLmp2.dat",
                             dir.path() / "KoVaLmp2.dat");
  ASSERT_EQ(dir.run().status, 0);
  auto forecast_of = [&](const std::string& args) {
    Outcome o = inspect_in(dir, "ring2x3.snap --json " + args);
    EXPECT_EQ(o.status, 0) << o.err;
    return nlohmann::json::parse(o.out)["forecast"];
  };
  const auto ten = forecast_of("--forecast 10");
  EXPECT_EQ(ten["stopped"], nullptr);
  EXPECT_EQ(ten["reached"], ten["until"]);
  EXPECT_LT(ten["energyDrift"].get<double>(), 1e-10);

  const auto fixed = forecast_of("--forecast 10 --integrator fixed");
  ASSERT_NE(fixed["stopped"], nullptr);
  EXPECT_EQ(fixed["stopped"]["reason"], "energy");
  EXPECT_GT(fixed["stopped"]["drift"].get<double>(), 1e-6);
  EXPECT_LE(fixed["energyDrift"].get<double>(), 1e-6);
  EXPECT_LT(fixed["reached"].get<double>(), fixed["until"].get<double>());
  // Circle 1 swings at once (the circles turning at different rates), no seed in it: both
  // integrators see it pass 1e-3 at one time, to the fixed step's resolution, however long the
  // adaptive step was then (it is looked into as often as the fixed step looks).
  EXPECT_NEAR(ten["circles"][0]["departs"][1]["time"].get<double>(),
              fixed["circles"][0]["departs"][1]["time"].get<double>(), 2.0 * fixed["step"].get<double>());
  Outcome text = inspect_in(dir, "ring2x3.snap --forecast 10 --integrator fixed --forecast-plot stopped.svg");
  EXPECT_TRUE(has(text.out, "\nstopped:  in the step to t = ")) << text.out;
  EXPECT_TRUE(has(text.out, "--integrator adaptive")) << text.out;
  // The picture marks where the run stopped, and why, beside the line at that time.
  char stoppedAt[64];
  std::snprintf(stoppedAt, sizeof stoppedAt, "stopped at %.4g orbits:", fixed["orbitsOfCircle1"].get<double>());
  const std::string words = xml_check::parse(dir.read("stopped.svg")).text;
  EXPECT_TRUE(has(words, stoppedAt)) << words;
  EXPECT_TRUE(has(words, "a step let the energy drift beyond the bound")) << words;

  const auto hundred = forecast_of("--forecast 100");
  if (hundred["stopped"] != nullptr) {
    EXPECT_EQ(hundred["stopped"]["reason"], "energy");
  } else {
    EXPECT_LT(hundred["energyDrift"].get<double>(), 1e-10);
    double closest = 1e300, farthest = 0.0;
    for (const auto& c : hundred["circles"]) {
      closest = std::min(closest, c["radiusLowest"].get<double>());
      farthest = std::max(farthest, c["radiusHighest"].get<double>());
    }
    EXPECT_LT(closest, 0.2);      // within 1 % of circle 1's radius, 19.1 lU
    EXPECT_GT(farthest, 1000.0);  // 26 times circle 2's, 38.3 lU
  }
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
  EXPECT_EQ(png_header::big_endian(image, 16), 1200u);
  EXPECT_EQ(png_header::big_endian(image, 20), 760u);
  auto doc = nlohmann::json::parse(png.out);
  EXPECT_EQ(doc["pictures"][0]["file"], "f.PNG");
  EXPECT_EQ(doc["pictures"][0]["written"], true);
}

// A forecast estimated far beyond its budget (a billion tU, where --budget allows a fifth of a
// second) says so before it starts, runs until it has spent its budget and then stops, saying
// where, why and what the rest would take; the status stays the check's.
TEST(ForecastCli, BeyondItsBudgetItSaysSoRunsToItAndStops) {
  RunFolder dir;
  ring_of_three(dir);
  Outcome o = inspect_in(dir, "snap.dat --until 1e9 --budget 0.2");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(has(o.err, "ringinspect: note: the forecast would take about ")) << o.err;
  EXPECT_TRUE(has(o.err, "beyond its budget: it stops after about ")) << o.err;
  EXPECT_TRUE(has(o.out, "\nstopped:  after the step to t = ")) << o.out;
  EXPECT_TRUE(has(o.out, " it had spent its budget,\n")) << o.out;
  EXPECT_TRUE(has(o.out, "--long follows it to the end")) << o.out;
  EXPECT_TRUE(has(last_line(o.out), "; stopped after ")) << o.out;
  EXPECT_TRUE(last_line(o.out).ends_with(" of 8.758e+09 orbits: its budget was spent")) << o.out;
  Outcome json = inspect_in(dir, "snap.dat --until 1e9 --budget 0.2 --json");
  EXPECT_EQ(json.status, 0) << json.err;
  auto f = nlohmann::json::parse(json.out)["forecast"];
  EXPECT_EQ(f["refused"], false);
  EXPECT_EQ(f["stopped"]["reason"], "budget");
  EXPECT_EQ(f["estimate"]["budgetBy"], "time");
  EXPECT_GT(f["estimate"]["seconds"].get<double>(), f["estimate"]["budgetSeconds"].get<double>());
  EXPECT_GE(f["pairTerms"].get<double>(), f["estimate"]["budgetPairTerms"].get<double>());
  EXPECT_GT(f["stopped"]["restSeconds"].get<double>(), 0.0);
  EXPECT_LT(f["reached"].get<double>(), 1e9);
}

// A forecast that cannot be run as asked (no length at all, more samples or steps than any
// forecast takes) is refused as one beyond the cost cap is, with status 2 and why, but without
// the advice of --long, which would not help.
TEST(ForecastCli, ALengthOrSamplingItCannotTakeIsRefused) {
  RunFolder dir;
  ring_of_three(dir);
  struct Case {
    const char* args;
    const char* why;
  };
  for (const Case& c : {Case{"--forecast 1e12", "it would take more than 1e+13 steps"},
                        Case{"--until 1e300", "it would take more than 1e+13 steps"},
                        Case{"--forecast --every 1e-300", "it would take more than 1e+13 samples"},
                        Case{"--forecast --steps 1e16", "it would take more than 1e+13 steps"},
                        Case{"--forecast 4.9e-324", "the run has no length"},
                        Case{"--forecast 1e12 --long", "it would take more than 1e+13 steps"}}) {
    SCOPED_TRACE(c.args);
    Outcome o = inspect_in(dir, std::string("snap.dat ") + c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, std::string("ringinspect: no forecast: ") + c.why + "\n");
    EXPECT_EQ(last_line(o.out), std::string("forecast: not run: ") + c.why);
    Outcome json = inspect_in(dir, std::string("snap.dat --json ") + c.args);
    EXPECT_EQ(json.status, 2);
    auto doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["forecast"]["refused"], true);
    EXPECT_EQ(doc["exitStatus"], 2);
  }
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
      {"snap.dat --seed 3", "--seed belongs to a forecast"},
      {"snap.dat --forecast --perturb 1e-10", "--perturb belongs to an ensemble: add --ensemble N"},
      {"snap.dat --forecast --ensemble 0", "--ensemble: at least 1 copy"},
      {"snap.dat --forecast --budget 0", "--budget: the most time the budget may take must be a positive number"},
      {"snap.dat --forecast --budget 5 --long", "excludes"},
      {"snap.dat --budget 5", "--budget belongs to a forecast"},
      {"snap.dat --forecast --ensemble 2 --perturb 2", "--perturb: the largest relative change"},
      {"snap.dat --forecast --ensemble 2 --seed -1", "--seed: value '-1' is not a whole number"},
      // Values that are no number of the kind asked for, named as typed.
      {"snap.dat --until 2tU", "--until: value '2tU' is not a finite number"},
      {"snap.dat --forecast --every 1/10", "--every: value '1/10' is not a finite number"},
      {"snap.dat --forecast --steps many", "--steps: value 'many' is not a finite number"},
      {"snap.dat --forecast --samples 2.5", "--samples: value '2.5' is not a whole number"},
      {"snap.dat --forecast --samples -1", "--samples: value '-1' is not a whole number"},
      {"snap.dat --forecast-plot f.gif", "--forecast-plot f.gif: the format comes from the extension"},
      {"snap.dat --forecast-plot link.svg", "--forecast-plot link.svg names the snapshot being read"},
      {"snap.dat --forecast --plot a.svg --forecast-plot a.svg", "--plot and --forecast-plot name the same file"},
      {"snap.dat --trajectory t.xyz", "--trajectory belongs to a forecast"},
      {"snap.dat --integrator fixed", "--integrator belongs to a forecast"},
      {"snap.dat --forecast --integrator rk4", "--integrator: rk4 not in {adaptive,fixed}"},
      {"snap.dat --forecast --integrator adaptive --steps 2000", "--steps sets the fixed step"},
      {"snap.dat --forecast --end-state snap.dat", "--end-state snap.dat names the snapshot being read"},
      {"snap.dat --forecast --trajectory a.xyz --end-state a.xyz", "--trajectory and --end-state name the same file"},
  };
  for (const Case& c : cases) {
    Outcome o = inspect_in(dir, c.args);
    EXPECT_EQ(test_support::ending(o), "exit status 2") << c.args;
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
