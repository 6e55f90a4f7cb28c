/*
 * Registers the forecast options with the CLI11 parser and turns the parsed values into one
 * checked request. The constructor binds the options to members, parsing fills those members, and
 * read checks them, so read belongs after the parse. Its outcome holds a request, an error, or
 * neither when no forecast was asked for. It stops at the first error and may fill in the caller's
 * snapshot name.
 */
#include "inspect/forecast_request.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

namespace inspect {

namespace {

// A positive finite number, the whole text.
std::optional<double> positive(const std::string& text) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, v);
  // Parsing stops at the first character that does not fit, so "12abc" leaves at short of end and
  // is refused. "inf" and "nan" do parse, and the last two tests turn them away.
  if (error != std::errc() || at != end || !(v > 0.0) || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool given(const CLI::Option* o) { return o->count() > 0; }

}  // namespace

// The parser keeps references to these members, so the object must stay in place until parsing is
// done.
ForecastOptions::ForecastOptions(CLI::App& app) {
  // The value is optional: a bare --forecast counts as given but leaves forecast_ empty, and
  // orbits stays 0.
  forecastOption_ = app.add_option("--forecast", forecast_)->expected(0, 1);
  untilOption_ = app.add_option("--until", until_);
  everyOption_ = app.add_option("--every", every_);
  samplesOption_ = app.add_option("--samples", samples_);
  stepsOption_ = app.add_option("--steps", steps_);
  longOption_ = app.add_flag("--long", long_);
  plotOption_ = app.add_option("--forecast-plot", plot_);
  everyOption_->excludes(samplesOption_);
}

ForecastOptions::Outcome ForecastOptions::read(std::string& snapFile) const {
  Outcome o;
  if (!given(forecastOption_) && !given(untilOption_) && !given(plotOption_)) {
    for (const CLI::Option* needs : {everyOption_, samplesOption_, stepsOption_, longOption_}) {
      if (given(needs)) {
        o.error = needs->get_name() + " belongs to a forecast: add --forecast [ORBITS] or --until T";
        return o;
      }
    }
    return o;
  }
  ForecastRequest r;
  if (!forecast_.empty()) {
    if (std::optional<double> orbits = positive(forecast_)) {
      r.orbits = *orbits;
    } else if (snapFile.empty()) {
      snapFile = forecast_;  // `--forecast snap.dat`: the snapshot, with the default orbits
    } else {
      o.error = "--forecast " + forecast_ + ": the number of orbits of circle 1 must be a positive number";
      return o;
    }
  }
  // forecast_ may hold the snapshot's name here, so it is parsed again: --forecast snap.dat
  // --until 5 passes, --forecast 3 --until 5 is refused.
  if (given(untilOption_) && !forecast_.empty() && positive(forecast_)) {
    o.error = "--forecast ORBITS and --until T both say how long: give one";
    return o;
  }
  // The reals given, each a positive number: its option, its value, what it is, where it goes.
  struct Real {
    const CLI::Option* option;
    double value;
    const char* what;
    double* into;
  };
  const Real reals[] = {
      {untilOption_, until_, "the time must be a positive number of tU", &r.until},
      {everyOption_, every_, "the sampling interval must be a positive number of tU", &r.every},
      {stepsOption_, steps_, "the steps per shortest circle period must be a positive number", &r.stepsPerPeriod},
  };
  for (const Real& real : reals) {
    if (!given(real.option)) continue;
    // The negated comparison also refuses NaN.
    if (!(real.value > 0.0) || !std::isfinite(real.value)) {
      o.error = real.option->get_name() + ": " + real.what;
      return o;
    }
    *real.into = real.value;
  }
  if (given(samplesOption_)) {
    if (samples_ < 1) {
      o.error = "--samples: at least 1";
      return o;
    }
    r.samples = samples_;
  }
  r.beyondCap = long_;
  if (given(plotOption_)) {
    std::optional<PictureFormat> format = format_from_name(plot_);
    if (!format) {
      o.error = "--forecast-plot " + plot_ + ": the format comes from the extension, which must be .svg, .png or .pdf";
      return o;
    }
    r.plot = plot_;
    r.plotFormat = *format;
  }
  o.request = r;
  return o;
}

}  // namespace inspect
