// Where the forecast's words are read: `ringmodel run --forecast` passes the request on to
// ringinspect and adds the forecast's verdict to its result line, while its status stays the
// check's; `ringmodel radii` says that "bound" describes the start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ringmodel/companion.hpp"

namespace {

using companion::has;
using test_support::Outcome;
using test_support::RunFolder;

const std::string kOk = "ringmodel run: ok: ring2x3.snap written by this run, consistent and balanced";

using companion::result_line;

// Whether `text` begins "forecast: broken up: circle 1 by 10 % after X orbits of circle 1".
bool circle_1_breaks_up(const std::string& text) {
  double x = 0.0;
  int end = 0;
  return std::sscanf(text.c_str(), "forecast: broken up: circle 1 by 10 %% after %lf orbits of circle 1%n", &x, &end) == 1 &&
         end > 0 && x > 0.0;
}

TEST(ForecastWords, RunAddsTheVerdictToItsResultLine) {
  RunFolder dir;
  companion::copy_example(dir, "default");
  // The default example's circle 1 swings by a quarter of its radius within its first orbit:
  // it has broken up by 10 %.
  const Outcome o = companion::ringmodel(dir, test_support::words("run --forecast 2"));
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  const std::string line = result_line(o);
  ASSERT_EQ(line.rfind(kOk + "; ", 0), 0u) << line;
  EXPECT_TRUE(circle_1_breaks_up(line.substr(kOk.size() + 2))) << line;

  // One circle of 3 about a charge of 3 grows 5.1 e-folds per orbit: from the rounding of the
  // snapshot, 1e-16, it needs about 6.8 orbits to reach 10 %; over 2 orbits it rises to some
  // 3e-12, above the adaptive step's own noise, and the forecast sees it grow at that rate.
  ASSERT_EQ(companion::ringmodel(dir, test_support::words("new --circles 1 --charges 3 --force")).status, 0);
  const Outcome one = companion::ringmodel(dir, test_support::words("run --forecast=2"));
  EXPECT_EQ(one.status, 0) << one.out << one.err;
  const std::string growing = result_line(one);
  EXPECT_EQ(growing.rfind("ringmodel run: ok: ring1x3.snap written by this run, consistent and balanced; "
                          "forecast: growing over 2 orbits of circle 1: circle 1 by ",
                          0),
            0u)
      << growing;
  EXPECT_TRUE(growing.ends_with("; linear ceiling 6.8 orbits of circle 1 (circle 1)")) << growing;

  // Without --forecast, no forecast and no verdict.
  const Outcome plain = companion::ringmodel(dir, {"run"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_FALSE(has(plain.out, "forecast: ")) << plain.out;
}

// ringinspect's JSON document as `run` reads it: the snapshot readable or not, the check's
// verdict, and the forecast's.
std::string inspector_document(bool passes, const std::string& verdict, const std::string& forecast) {
  nlohmann::json doc = {{"program", "ringinspect"}, {"readable", !verdict.empty()}};
  if (verdict.empty()) {
    doc["verdict"] = "unreadable";
    doc["error"] = {{"line", 1}, {"message", "not a snapshot"}};
  } else {
    doc.update({{"consistent", passes},
                {"balanced", passes},
                {"verdict", verdict},
                {"largestResidual", 1e-15},
                {"worstCircle", 2},
                {"problems", passes ? nlohmann::json::array() : nlohmann::json::array({"x"})},
                {"warnings", nlohmann::json::array()}});
    doc["forecast"] = {{"verdict", forecast}};
  }
  return doc.dump();
}

// The result line and the status against what ringinspect says and how it ends, with a
// stand-in ringinspect that prints the document given and records its arguments.
TEST(ForecastWords, TheStatusStaysTheCheckEvenWhenTheForecastIsRefused) {
  struct Case {
    const char* what;
    std::string output;  // ringinspect's standard output
    int exit;            // and its exit status
    int status;          // ringmodel run's
    std::string result;
  };
  const std::string refused = "forecast: not run: it would take more than 1e+13 steps";
  const std::string departs = "forecast: broken up: circle 2 by 10 % after 0.3 orbits of circle 1";
  const std::string unbalanced =
      "ringmodel run: unbalanced: ring2x3.snap is not balanced (the problems above; `ringinspect ring2x3.snap` shows "
      "the whole table); ";
  const Case cases[] = {
      {"balanced, departs", inspector_document(true, "consistent and balanced", "forecast: 3 orbits"), 0, 0,
       kOk + "; forecast: 3 orbits"},
      {"out of balance, departs", inspector_document(false, "not balanced", departs), 1, 6, unbalanced + departs},
      {"balanced, forecast refused", inspector_document(true, "consistent and balanced", refused), 2, 0,
       kOk + "; " + refused},
      {"out of balance, forecast refused", inspector_document(false, "not balanced", refused), 2, 6,
       unbalanced + refused},
      {"unreadable", inspector_document(false, "", ""), 2, 7,
       "ringmodel run: no-snapshot: ring2x3.snap written by this run cannot be inspected: ringinspect: not a "
       "snapshot"},
      {"no document", "", 2, 7,
       "ringmodel run: no-snapshot: ring2x3.snap written by this run cannot be inspected: ringinspect gave no "
       "report (exit status 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    companion::copy_example(dir, "default");
    // The stand-in and what it records stay out of the run's folder, in a folder of their own.
    RunFolder tools;
    const std::filesystem::path script = tools.path() / "stand-in";
    const std::filesystem::path recorded = tools.path() / "arguments";
    tools.write("document", c.output);
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" > '" << recorded.string() << "'\ncat '"
                          << (tools.path() / "document").string() << "'\nexit " << c.exit << "\n";
    ::chmod(script.c_str(), 0755);
    const Outcome o = companion::ringmodel(dir, test_support::words("run --forecast 3 --ringinspect " + script.string()));
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    EXPECT_EQ(result_line(o), c.result);
    std::ifstream arguments(recorded);
    std::string given;
    std::getline(arguments, given);
    EXPECT_EQ(given, "ring2x3.snap --json --forecast 3");
  }
}

TEST(ForecastWords, OrbitsThatAreNotAPositiveNumberAreRefusedBeforeTheRun) {
  for (const char* orbits : {"0", "-1", "ten", "inf"}) {
    SCOPED_TRACE(orbits);
    RunFolder dir;
    companion::copy_example(dir, "default");
    const std::string before = companion::listing(dir);
    const Outcome o = companion::ringmodel(dir, test_support::words(std::string("run --forecast=") + orbits));
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(has(o.err, "--forecast")) << o.err;
    EXPECT_EQ(companion::listing(dir), before);
  }
}

TEST(ForecastWords, RadiiSayThatBoundDescribesTheStart) {
  RunFolder dir;
  const std::string note =
      "note: \"bound\" describes the start (t = 0): the net pull on each circle's charges points inward (nZ - As > "
      "0), so that the circle turns in balance; it is not ringinspect's removal energy (one charge leaving with the "
      "others held), which can be below 0 for a bound circle; ringinspect --forecast, or ringmodel run --forecast, "
      "says how long the circles hold\n";
  const Outcome table = companion::ringmodel(dir, test_support::words("radii --circles 3 --charges 4 -o ring.rad"));
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(has(table.out, "\nevery circle bound: ")) << table.out;
  EXPECT_TRUE(table.out.ends_with(note)) << table.out;
  const Outcome piped = companion::ringmodel(dir, test_support::words("radii --circles 3 --charges 4"));
  EXPECT_TRUE(piped.err.ends_with(note)) << piped.err;
  const Outcome json = companion::ringmodel(dir, test_support::words("radii --circles 3 --charges 4 -o ring.rad --force --json"));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)["boundNote"], note.substr(6, note.size() - 7));
}

// Eight circles of six with designed radii are bound, and yet one charge of circle 1 or 2 could
// leave with the others held (a negative removal energy): where each word appears, it says what
// it measures, so that the two do not read as a contradiction.
TEST(ForecastWords, BoundAndTheRemovalEnergyEachSayWhatTheyMeasure) {
  RunFolder dir;
  const Outcome radii = companion::ringmodel(dir, test_support::words("radii --circles 8 --charges 6 -o ring8x6.rad"));
  ASSERT_EQ(radii.status, 0) << radii.err;
  EXPECT_TRUE(has(radii.out, "\nevery circle bound: ")) << radii.out;
  EXPECT_TRUE(has(radii.out, "the net pull on each circle's charges points inward (nZ - As > 0)")) << radii.out;
  EXPECT_TRUE(has(radii.out, "it is not ringinspect's removal energy")) << radii.out;
  ASSERT_EQ(companion::ringmodel(dir, test_support::words("new --circles 8 --charges 6 --radii ring8x6.rad")).status,
            0);
  ASSERT_EQ(companion::ringinit(dir).status, 0);
  const nlohmann::json doc = nlohmann::json::parse(companion::ringinspect(dir, {"ring8x6.snap", "--json"}).out);
  EXPECT_LT(doc["circles"][0]["removalEnergyEV"].get<double>(), 0.0);
  EXPECT_LT(doc["circles"][1]["removalEnergyEV"].get<double>(), 0.0);
  const std::string rule =
      "a circle can be bound (ringmodel's word: the net pull on its charges points inward, nZ - "
      "As > 0) and still have it below 0";
  EXPECT_TRUE(has(doc["energies"]["removalRule"].get<std::string>(), rule)) << doc["energies"]["removalRule"];
  std::string table = companion::ringinspect(dir, {"ring8x6.snap"}).out;
  for (std::size_t at; (at = table.find("\n           ")) != std::string::npos;) table.replace(at, 12, " ");
  EXPECT_TRUE(has(table, rule)) << table;
}

}  // namespace
