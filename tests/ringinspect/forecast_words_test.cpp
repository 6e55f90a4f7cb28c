// The forecast's result in words: each kind of result, made by hand, and the sentence every
// output of ringinspect says for it, with an ensemble's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"
#include "ringinspect/forecast/words.hpp"

namespace {

// A run of one circle of period 2 tU that reached t = 200 tU (100 orbits of circle 1).
forecast::Forecast ran_for_100_orbits() {
  forecast::Forecast f;
  f.ran = true;
  f.circle1Period = 2.0;
  f.until = f.reached = 200.0;
  f.circles.resize(2);
  for (forecast::CircleForecast& c : f.circles) c.record.first.fill(-1.0);
  return f;
}

// Circle `c` (from 1) of `f` with linear modes of `efolds` e-folds per orbit of its own.
void with_modes(forecast::Forecast& f, std::size_t c, double efolds) {
  forecast::RingModes m;
  m.period = f.circles[c - 1].period;
  m.waves.push_back({.k = 1, .growth = efolds / m.period, .outOfPlane = 1.0});
  f.circles[c - 1].ceiling.modes.modes = m;
}

TEST(ForecastWords, TheVerdictNamesTheKindFirstWithWhatSetsItsPrecision) {
  forecast::Forecast bounded = ran_for_100_orbits();
  bounded.kindCircle = 2;
  bounded.circles[1].motion.swing = 1.08805e-3;
  EXPECT_EQ(ringinspect::verdict_text(bounded), "forecast: bounded over 100 orbits of circle 1: largest swing 1.088e-3 (circle 2)");
  // With a linear ceiling: from 1e-16 to 10 % at the circle's rate, in two digits.
  bounded.limiting = 1;
  bounded.circles[0].ceiling.time = 2.0 * 8.4123;
  EXPECT_EQ(ringinspect::verdict_text(bounded),
            "forecast: bounded over 100 orbits of circle 1: largest swing 1.088e-3 (circle 2); linear ceiling 8.4 orbits "
            "of circle 1 (circle 1)");

  forecast::Forecast growing = ran_for_100_orbits();
  growing.kind = forecast::Kind::growing;
  growing.kindCircle = 1;
  growing.circles[0].period = 3.0;
  growing.circles[0].motion.growth = 3.0;  // 9 e-folds per orbit of its own
  with_modes(growing, 1, 9.148);
  EXPECT_EQ(ringinspect::verdict_text(growing),
            "forecast: growing over 100 orbits of circle 1: circle 1 by 9 e-folds per orbit of its own (linear 9.148)");

  // Broken up after an exponential from a seed: two digits, and ln 10 / rate per decade of seed.
  forecast::Forecast seeded = ran_for_100_orbits();
  seeded.kind = forecast::Kind::brokenUp;
  seeded.kindCircle = 1;
  forecast::CircleMotion& m = seeded.circles[0].motion;
  m.brokenUpAt = 2.0 * 3.7891;
  m.growth = std::log(10.0) / (2.0 * 0.2716);
  m.growthSeed = 3e-16;
  EXPECT_EQ(ringinspect::verdict_text(seeded),
            "forecast: broken up: circle 1 by 10 % after 3.8 orbits of circle 1 (0.27 per decade of seed)");
  seeded.fate.ionised = {3, 5};
  EXPECT_EQ(ringinspect::verdict_text(seeded),
            "forecast: broken up: circle 1 by 10 % after 3.8 orbits of circle 1 (0.27 per decade of seed); 2 charges "
            "ionised");
  // Out of a swing the start drives, not a seed: as measured.
  m.growthSeed = 1e-4;
  seeded.fate.ionised.clear();
  EXPECT_EQ(ringinspect::verdict_text(seeded), "forecast: broken up: circle 1 by 10 % after 3.789 orbits of circle 1");
  m.brokenUpAt = 2.0;
  EXPECT_EQ(ringinspect::verdict_text(seeded), "forecast: broken up: circle 1 by 10 % after 1 orbit of circle 1");
}

TEST(ForecastWords, AnEnsembleSaysHowManyRunsCameToEachKind) {
  forecast::Ensemble e;
  e.forecast = ran_for_100_orbits();
  e.runs = e.whole = 9;
  e.kinds = {3, 0, 6};
  e.firstBrokenUp = {3, 5, 1};
  e.circles.resize(2);
  e.circles[0].brokenUpAt = {.count = 5, .low = 2.0 * 3.71, .middle = 2.0 * 3.8, .high = 2.0 * 3.92};
  e.circles[1].brokenUpAt = {.count = 6, .low = 2.0 * 4.0, .middle = 2.0 * 4.1, .high = 2.0 * 4.4};
  e.ionised = {.count = 9, .low = 0.0, .middle = 1.0, .high = 2.0};
  EXPECT_EQ(ringinspect::ensemble_verdict_text(e),
            "forecast: broken up in 6 of 9 runs (bounded in 3): circle 1 first in 5, by 10 % after 3.7 .. 3.9 orbits of "
            "circle 1; 0 .. 2 charges ionised");

  forecast::Ensemble all = e;
  all.kinds = {9, 0, 0};
  all.firstBrokenUp = {9, 0, 0};
  all.circles[0].swing = {.count = 9, .low = 1.08805e-3, .middle = 1.08805e-3, .high = 1.08806e-3};
  all.circles[1].swing = {.count = 9, .low = 1e-4, .middle = 1e-4, .high = 1e-4};
  EXPECT_EQ(ringinspect::ensemble_verdict_text(all),
            "forecast: bounded in 9 of 9 runs over 100 orbits of circle 1: largest swing 1.088e-3 (circle 1)");
}

TEST(ForecastWords, TheChargesIonisedAreCountedPerCircleTheirParticlesInRuns) {
  forecast::Forecast f = ran_for_100_orbits();
  f.circles.resize(4);
  for (forecast::CircleForecast& c : f.circles) c.charges = 100;
  f.fate.circles.resize(4);
  // Particles by index (the central body is 0): circle 1 whole, circle 2 in seven runs, circle 3
  // none, circle 4 one charge.
  for (std::size_t k = 1; k <= 100; ++k) f.fate.circles[0].ionised.push_back(k);
  f.fate.circles[1].ionised = {102, 104, 105, 106, 110, 120, 130, 140, 150};
  f.fate.circles[3].ionised = {399};
  EXPECT_EQ(ringinspect::ionised_by_circle(f),
            (std::vector<std::string>{"circle 1: 100 of 100, particles 2-101",
                                      "circle 2: 9 of 100, particles 103, 105-107, 111, 121, 131 and 2 more runs",
                                      "circle 4: 1 of 100, particle 400"}));
  f.fate.circles[1].ionised.resize(8);  // six runs: all shown
  EXPECT_EQ(ringinspect::ionised_by_circle(f)[1], "circle 2: 8 of 100, particles 103, 105-107, 111, 121, 131, 141");
  f.fate.circles = {{}, {}, {}, {}};
  EXPECT_TRUE(ringinspect::ionised_by_circle(f).empty());
}

TEST(ForecastWords, AForecastNotRunSaysWhy) {
  forecast::Forecast none;
  none.notRun = forecast::NotRun::noCircle;
  EXPECT_EQ(ringinspect::verdict_text(none), "forecast: not run: the snapshot has no circle of charges to follow");

  forecast::Forecast refused;
  refused.refused = true;
  refused.notRun = forecast::NotRun::tooManySteps;
  EXPECT_EQ(ringinspect::not_run_text(refused), "it would take more than 1e+13 steps");
}

// Where the budget stops a forecast: the estimate and the budget said before it runs, where it
// stopped in the verdict, and in the table what the budget was and what the rest would take.
TEST(ForecastWords, AStopAtTheBudgetSaysWhereWhyAndWhatTheRestWouldTake) {
  forecast::Forecast f = ran_for_100_orbits();
  f.until = 400.0;
  f.stop = forecast::Stop::budget;
  f.stopAt = 200.0;
  f.method = forecast::Method::adaptive;
  f.step = 1e-2;
  f.smallestStep = 2e-7;
  // Estimated 1.25e11 pair terms, 12.5 s at 1e10 a second; the budget twice that.
  f.cost = {.pairTerms = 125000000000, .seconds = 12.5, .rate = 1e10, .budget = 250000000000,
            .budgetBy = forecast::Budget::estimate};
  f.restSeconds = 180.0;
  EXPECT_EQ(ringinspect::verdict_text(f),
            "forecast: bounded over 100 orbits of circle 1; stopped after 100 of 200 orbits: its budget was spent");
  EXPECT_EQ(ringinspect::estimate_words(f.cost), "about 13 s, at most 25 s");
  EXPECT_EQ(ringinspect::beyond_budget_note(f.cost), "");
  EXPECT_EQ(ringinspect::stop_text(f),
            "stopped:  after the step to t = 200 tU (100 orbits of circle 1) it had spent its budget,\n"
            "          2.5e+11 pair terms, twice the estimate (about 25 s here).\n"
            "          Its steps had shortened to 2e-07 tU (at most 0.01): charges passing close.\n"
            "          Following on to 200 orbits would take about 3 minutes more here, at the rate of its last stretch;\n"
            "          --long follows it to the end, --budget SECONDS further.\n");
  // An estimate beyond the time the budget may take is said before the run.
  forecast::Cost large{.pairTerms = 3760000000000, .seconds = 5400.0, .rate = 7e9, .budget = 378000000000,
                       .budgetBy = forecast::Budget::time};
  EXPECT_EQ(ringinspect::estimate_words(large), "about 90 minutes, at most 54 s");
  EXPECT_EQ(ringinspect::beyond_budget_note(large),
            "the forecast would take about 90 minutes here (3.76e+12 pair terms, as its circles start), beyond its "
            "budget: it stops after about 54 s and says how far it came (--long follows it to the end)");
  large.budgetBy = forecast::Budget::none;
  EXPECT_EQ(ringinspect::estimate_words(large), "about 90 minutes, longer after a break-up");
  EXPECT_EQ(ringinspect::budget_text(large), "none");
}

TEST(ForecastWords, DurationsInTheirUnit) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{0.0213, "0.021 s"}, Case{6.44, "6.4 s"}, Case{44.2, "45 s"}, Case{119.0, "119 s"}, Case{120.0, "2 minutes"}, Case{7199.0, "120 minutes"},
                        Case{7200.0, "2 hours"}, Case{12600.0, "3.5 hours"}, Case{181440.0, "2.1 days"}}) {
    EXPECT_EQ(ringinspect::duration_text(c.seconds), c.text) << c.seconds;
  }
}

TEST(ForecastWords, NoModesSaysWhy) {
  forecast::ModesOrWhy failed{std::nullopt, forecast::NoModes::eigenproblem, 3, 7};
  EXPECT_EQ(ringinspect::no_modes_text(failed),
            "the eigenvalues of the in-plane block of wave k = 3 did not converge (LAPACK zgeev info 7)");
  forecast::ModesOrWhy lone{std::nullopt, forecast::NoModes::twoBody};
  EXPECT_EQ(ringinspect::no_modes_text(lone), "a single charge and the body make a two-body orbit: it has no ring modes");
}

}  // namespace
