// The forecast's result in words: each kind of result, made by hand, and the sentence every
// output of ringinspect says for it.
#include <gtest/gtest.h>

#include <string>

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

TEST(ForecastWords, TheVerdictSaysWhoDepartsAndWhen) {
  forecast::Forecast holds = ran_for_100_orbits();
  EXPECT_EQ(ringinspect::verdict_text(holds), "forecast: holds within 1e-3 for at least 100 orbits of circle 1");

  forecast::Forecast departs = ran_for_100_orbits();
  departs.circles[1].record.first[forecast::kVerdictLevel] = 31.25;
  departs.firstToDepart[forecast::kVerdictLevel] = 2;
  EXPECT_EQ(ringinspect::verdict_text(departs),
            "forecast: circle 2 departs by 1e-3 after t = 31.25 tU (15.62 orbits of circle 1)");
}

TEST(ForecastWords, AForecastNotRunSaysWhy) {
  forecast::Forecast none;
  none.notRun = forecast::NotRun::noCircle;
  EXPECT_EQ(ringinspect::verdict_text(none), "forecast: not run: the snapshot has no circle of charges to follow");

  forecast::Forecast refused;
  refused.refused = true;
  refused.notRun = forecast::NotRun::beyondCap;
  refused.particles = 10001;
  refused.costCap = 60.0;
  refused.cost = {.steps = 25000, .evaluations = 75200, .pairTerms = 3760075200000, .seconds = 5400.5};
  EXPECT_EQ(ringinspect::not_run_text(refused),
            "it would take about 91 minutes here (25000 steps of 10001 particles, 3.76e+12 pair terms), more "
            "than the 60 s a forecast may take unless asked for");
}

TEST(ForecastWords, DurationsInTheirUnit) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{44.2, "45 s"}, Case{119.0, "119 s"}, Case{120.0, "2 minutes"}, Case{7199.0, "120 minutes"},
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
