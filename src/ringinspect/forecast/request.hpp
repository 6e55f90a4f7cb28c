#pragma once
// The forecast as ringinspect asks for it: its options on the command line (--forecast [ORBITS],
// --until T, --every T, --samples N, --integrator METHOD, --steps N, --budget SECONDS, --long,
// --ensemble N, --perturb EPS, --seed S, --forecast-plot FILE, --trajectory FILE, --end-state
// FILE) read into a request, the request turned into the forecast's own options,
// and the help text's paragraph about them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/spelled.hpp"
#include "forecast/ensemble.hpp"
#include "forecast/forecast.hpp"
#include "inspect/picture_file.hpp"

namespace ringinspect {

// The forecast asked for: what the command line gave, 0 where it gave nothing (the forecast
// then takes its own default, forecast/forecast.hpp).
struct ForecastRequest {
  double orbits = 0.0;  // of circle 1
  double until = 0.0;   // [tU]
  double every = 0.0;   // sampling interval [tU]
  std::size_t samples = 0;
  double stepsPerPeriod = 0.0;
  std::optional<forecast::Method> method;  // none given: fixed with --steps, else adaptive
  double budgetSeconds = 0.0;  // --budget: the most the budget may take here [s]
  bool unlimited = false;      // --long: no budget
  std::size_t copies = 0;  // --ensemble N: N perturbed copies beside the snapshot
  double perturb = 0.0;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string plot;  // the forecast's picture; empty: none; "-": standard output
  inspect::PictureFormat plotFormat = inspect::PictureFormat::svg;
  std::string trajectory;  // frames as extended XYZ at every sample; empty: none; "-": standard output
  std::string endState;    // the last state as a snapshot; empty: none; "-": standard output
};

using cli::Spelled;

// The forecast's options as the command line gives them, as text.
class ForecastOptions {
 public:
  // How the refusals name an option.
  Spelled spelled = cli::as_typed;

  // The options, for the command line's table; they refer to this object.
  std::vector<cli::Option> table();

  // After parsing: no request when none of the options that ask for a forecast was given; an
  // error text for a value that is not a positive number or an option without the forecast it
  // belongs to; a value that is no number at all throws cli::Error naming the option.
  // `snapFiles` are the snapshots named so far: `--forecast snap.dat` names the snapshot, not
  // a number of orbits, when no other name was given.
  struct Outcome {
    std::optional<ForecastRequest> request;
    std::string error;
  };
  Outcome read(const cli::Parsed& parsed, std::vector<std::string>& snapFiles) const;

 private:
  std::string forecast_, until_, every_, samples_, steps_, budget_, plot_, ensemble_, perturb_, seed_, integrator_,
      trajectory_, endState_;
  bool long_ = false;
};

// Why the request cannot be run as given (a value below the forecast's least), if it cannot.
std::optional<std::string> forecast_request_error(const ForecastRequest& r, const Spelled& spelled = cli::as_typed);

forecast::Options forecast_options(const ForecastRequest& r);
forecast::EnsembleOptions ensemble_options(const ForecastRequest& r);

// The help's paragraph about the forecast, its options those of group "forecast" in `table`.
std::string forecast_help(const std::vector<cli::Option>& table);

}  // namespace ringinspect
