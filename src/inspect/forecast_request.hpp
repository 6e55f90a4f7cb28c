#pragma once
// ringinspect's forecast options: --forecast [ORBITS], --until T, --every T, --samples N,
// --steps N, --long and --forecast-plot FILE. They are added to the command line's parser and
// read back into a request after it has parsed.
#include <cstddef>
#include <optional>
#include <string>

#include "inspect/picture_file.hpp"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace inspect {

// The forecast asked for: what the command line gave, 0 where it gave nothing (the forecast
// then takes its own default, forecast/forecast.hpp).
struct ForecastRequest {
  double orbits = 0.0;  // of circle 1
  double until = 0.0;   // [tU]
  double every = 0.0;   // sampling interval [tU]
  std::size_t samples = 0;
  double stepsPerPeriod = 0.0;
  bool beyondCap = false;
  std::string plot;  // the forecast's picture; empty: none
  PictureFormat plotFormat = PictureFormat::svg;
};

class ForecastOptions {
 public:
  // Adds the options to `app`.
  explicit ForecastOptions(CLI::App& app);

  // After parsing: no request when none of the options that ask for a forecast was given; an
  // error text for a value that is not a positive number or an option without the forecast it
  // belongs to.
  // `snapFile` is the snapshot named so far: `--forecast snap.dat` names the snapshot, not
  // a number of orbits, when no other name was given.
  struct Outcome {
    std::optional<ForecastRequest> request;
    std::string error;
  };
  Outcome read(std::string& snapFile) const;

 private:
  std::string forecast_, plot_;
  double until_ = 0.0, every_ = 0.0, steps_ = 0.0;
  std::size_t samples_ = 0;
  bool long_ = false;
  CLI::Option *forecastOption_, *untilOption_, *everyOption_, *samplesOption_, *stepsOption_, *longOption_,
      *plotOption_;
};

}  // namespace inspect
