#pragma once
// The forecast's result in words, as every output of ringinspect says it: the verdict, an
// ensemble's verdict, why a forecast did not run, why a circle has no linear modes, and the
// numbers in them.
#include <string>
#include <vector>

#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"

namespace ringinspect {

// A number in at most four significant digits, as the verdict shows it ("10", "3.256").
std::string short_number(double v);

// A number in at most two significant digits, as the verdict shows what the seed sets ("3.8",
// "0.27", "260").
std::string seeded_number(double v);
// A departure in at most four significant digits with its power of ten ("1.088e-3", "0.1").
std::string departure_text(double v);
// "1 orbit", "2.5 orbits": a number as written, with its word.
std::string orbits_text(const std::string& number);

// "45 s", "16 minutes", "3.5 hours", "2.1 days".
std::string duration_text(double seconds);

// "bounded", "growing", "broken up".
const char* kind_text(forecast::Kind k);

// The verdict, its kind first, in words that scripts can read:
//   "forecast: bounded over N orbits of circle 1: largest swing S (circle J)", with
//     "; linear ceiling C orbits of circle 1 (circle L)" where a circle has one;
//   "forecast: growing over N orbits of circle 1: circle J by G e-folds per orbit of its own
//     (linear R)", the same ceiling after it;
//   "forecast: broken up: circle J by 10 % after X orbits of circle 1", with "(D per decade of
//     seed)" and X in two significant digits where an exponential from a seed led to it, and
//     "; K charges ionised" where any left by the end of the run;
//   each followed, where the run stopped before its end, by "; stopped after R of T orbits: "
//     and why (stop_reason);
//   "forecast: not run: " and why.
std::string verdict_text(const forecast::Forecast& f);

// The ensemble's: "forecast: broken up in K of N runs (bounded in M): circle J first in K, by
// 10 % after X .. Y orbits of circle 1; A .. B charges ionised", "forecast: bounded in N of N
// runs over T orbits of circle 1: largest swing S .. S' (circle J)", "forecast: growing in K of
// N runs ...: circle J by G .. G' e-folds per orbit of its own", each with "; K of N runs stopped
// after R .. R' of T orbits" where runs stopped before the end; or the forecast's own when no run
// ran.
std::string ensemble_verdict_text(const forecast::Ensemble& e);

// The charges ionised, circle by circle: "circle 2: 100 of 100, particles 102-201", the particles
// numbered from 1 as in the check and their runs compressed, at most kIonisedRanges runs a
// circle ("... and 9 more runs"); the circles with none are left out. Empty when none left.
inline constexpr std::size_t kIonisedRanges = 6;
std::vector<std::string> ionised_by_circle(const forecast::Forecast& f);

// Why the forecast did not run ("the snapshot has no circle of charges to follow").
std::string not_run_text(const forecast::Forecast& f);

// Why there are no linear modes ("the circle is not bound: ...").
std::string no_modes_text(const forecast::ModesOrWhy& m);

// The integrator's name, as the options and the JSON document give it: "fixed", "adaptive".
const char* method_name(forecast::Method m);
// Why a forecast ended before its end, as the JSON document gives it: "energy", "notFinite",
// "meeting", "interrupted" ("none" when it did not).
const char* stop_name(forecast::Stop s);
// A forecast's budget: "1.3e+11 pair terms, twice the estimate (about 13 s here)", "..., what this
// machine sums in about 60 s", or "none".
std::string budget_text(const forecast::Cost& c);

// The estimate as the progress line gives it: "about 6.4 s, at most 13 s" (the budget), "about
// 6.4 s, longer after a break-up" (no budget).
std::string estimate_words(const forecast::Cost& c);
// Said before the run where its estimate is beyond its budget: it will stop there, before its
// end ("the forecast would take about 3 minutes here ..."); empty otherwise.
std::string beyond_budget_note(const forecast::Cost& c);

// Why it ended before its end, in a few words ("a step let the energy drift beyond the bound"),
// empty when it did not.
std::string stop_reason(forecast::Stop s);
// The same in words, for the table: "stopped:  ..." lines, empty when it did not stop.
std::string stop_text(const forecast::Forecast& f);

}  // namespace ringinspect
