// The kind of a circle's motion told from its departure over a run, on departures given in closed
// form: a swing to and fro of known size and period, an exponential grown from a seed of known
// size at a known rate, both together, a swing driven up ever more slowly, a rise from a swing
// the start drives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "forecast/motion.hpp"

namespace {

using forecast::Kind;
using std::numbers::pi;

// The departure d(t) looked at `looks` times over `until`, into the series of a run of that
// length whose circle 1 turns in `period1`.
forecast::DepartureSeries series_of(const std::function<double(double)>& d, double until, double period1,
                                    int looks = 40000) {
  forecast::DepartureSeries s = forecast::departure_series(1, until, period1)[0];
  for (int i = 0; i <= looks; ++i) {
    const double t = until * i / looks;
    s.add(t, d(t));
  }
  return s;
}

double swing(double size, double period, double t) { return size * 0.5 * (1.0 - std::cos(2.0 * pi * t / period)); }

struct Case {
  const char* what;
  std::function<double(double)> departure;
  double until;
  Kind kind;
  double swing;    // the largest departure; 0: not checked
  double period;   // of the swing; 0: none seen, below 0: not checked
  double growth;   // the fitted rate; 0: none fitted
  double within;   // of it, relative
  bool seeded;
};

TEST(Motion, EachKindIsToldFromItsDepartureAndMeasured) {
  const double rate = 5.0;  // per unit time, one orbit of circle 1 in these cases
  const Case cases[] = {
      {"a swing of 1e-3 with a period of 0.7 orbits", [](double t) { return swing(1e-3, 0.7, t); }, 10.0,
       Kind::bounded, 1e-3, 0.7, 0.0, 0.0, false},
      {"the same over a third of its period: it has not turned back", [](double t) { return swing(1e-3, 0.7, t); },
       0.25, Kind::bounded, swing(1e-3, 0.7, 0.25), 0.0, 0.0, 0.0, false},
      {"a swing driven up ever more slowly", [](double t) { return 1e-3 * t * t; }, 3.0, Kind::bounded, 9e-3, -1.0,
       0.0, 0.0, false},
      {"an exponential from 1e-16 over a floor of 1e-9", [&](double t) { return 1e-9 + 1e-16 * std::exp(rate * t); },
       5.0, Kind::growing, 1e-9 + 1e-16 * std::exp(rate * 5.0), -1.0, rate, 0.02, true},
      // Rising tenfold within a few of the swing's periods, its rate is told roughly.
      {"an exponential from 1e-15 out of a swing of 1e-3",
       [&](double t) { return swing(1e-3, 0.45, t) + 1e-15 * std::exp(rate * t); }, 6.0, Kind::growing, 0.0, 0.45,
       rate, 0.25, true},
      {"an exponential from 1e-4, a swing the start drives", [&](double t) { return 1e-4 * std::exp(0.5 * t); }, 4.0,
       Kind::growing, 1e-4 * std::exp(2.0), -1.0, 0.5, 0.02, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const forecast::CircleMotion m = forecast::motion_of(series_of(c.departure, c.until, 1.0), c.until, -1.0);
    EXPECT_EQ(m.kind, c.kind) << static_cast<int>(m.kind);
    if (c.swing > 0.0) {
      EXPECT_NEAR(m.swing, c.swing, 1e-3 * c.swing);
    }
    if (c.period == 0.0) {
      EXPECT_EQ(m.swingPeriod, 0.0);
    } else if (c.period > 0.0) {
      EXPECT_NEAR(m.swingPeriod, c.period, 5e-3 * c.period);
    }
    if (c.growth > 0.0) {
      EXPECT_NEAR(m.growth, c.growth, c.within * c.growth);
    } else {
      EXPECT_EQ(m.growth, 0.0);
    }
    EXPECT_EQ(m.seeded(), c.seeded) << "seed " << m.growthSeed;
    EXPECT_LT(m.brokenUpAt, 0.0);
  }
}

TEST(Motion, ABreakUpIsSeededWhenAnExponentialFromTheRoundingLedToIt) {
  // From 1e-16 at 5 e-folds per unit time, 10 % is reached at ln(1e15) / 5 = 6.91; a swing the
  // start drives breaks up as soon, but grew out of no seed.
  const double rate = 5.0, at = std::log(1e15) / rate;
  const auto grown = [&](double t) { return 1e-16 * std::exp(rate * t); };
  const forecast::CircleMotion seeded = forecast::motion_of(series_of(grown, 10.0, 1.0), 10.0, at);
  EXPECT_EQ(seeded.kind, Kind::brokenUp);
  EXPECT_EQ(seeded.brokenUpAt, at);
  EXPECT_NEAR(seeded.growth, rate, 0.02 * rate);
  EXPECT_TRUE(seeded.seeded());
  EXPECT_NEAR(std::log10(seeded.growthSeed), -16.0, 0.3);
  EXPECT_LE(seeded.swing, 0.1 * std::exp(rate * 10.0 / 256.0 * 2.0));  // up to the break-up's bin

  // A swing of 20 % with a period of 4 reaches 10 % at a quarter of it.
  const auto driven = [](double t) { return swing(0.2, 4.0, t); };
  const forecast::CircleMotion forced = forecast::motion_of(series_of(driven, 10.0, 1.0), 10.0, 1.0);
  EXPECT_EQ(forced.kind, Kind::brokenUp);
  EXPECT_FALSE(forced.seeded());
}

}  // namespace
