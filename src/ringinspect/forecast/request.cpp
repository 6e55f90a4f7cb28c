/*
 * Turns the forecast's command-line texts into checked numbers, choices and file names, and those
 * into the options the forecast and its ensemble run with. The option table comes first: through
 * its pointers the parsed texts land in this object's strings, which read() then checks in a fixed
 * order, stopping at the first fault with an error text and no request. In the request 0, an empty
 * string or an empty method marks what was not given, and the later conversions use these marks to
 * tell where a default stays. The least number of fixed steps is checked apart from this, by
 * forecast_request_error, which read() does not call.
 */
#include "ringinspect/forecast/request.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cli/option_help.hpp"
#include "cli/option_values.hpp"
#include "ringinspect/forecast/words.hpp"

namespace ringinspect {

namespace {

// The most copies an ensemble takes.
constexpr std::int32_t kMostCopies = 10000;

// A positive finite number, the whole text: what tells `--forecast 5` from `--forecast snap.dat`.
std::optional<double> positive_orbits(const std::string& text) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading blank or plus sign and ignores the locale. It stops at the first
  // character that does not fit, so for "5.dat" it reads 5 and leaves `at` short of the end.
  auto [at, error] = std::from_chars(text.data(), end, v);
  // All four tests are needed: the error code catches text without a number and values out of
  // range, `at != end` catches trailing text, !(v > 0.0) catches zero, negatives and NaN, and
  // isfinite catches "inf", which from_chars accepts.
  if (error != std::errc() || at != end || !(v > 0.0) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A power of ten as the help writes it: "1e-10".
std::string power_text(double v) { return "1e" + std::to_string(std::lround(std::log10(v))); }

}  // namespace

// Each entry holds a pointer to a member of this object, so the object must stay alive and in
// place until parsing is over; a copy made in between would not receive the values. The defaults
// in the help texts are built from the forecast's own constants, so a changed constant changes the
// help with it.
std::vector<cli::Option> ForecastOptions::table() {
  const std::string samples = short_number(static_cast<double>(forecast::kDefaultSamples));
  return {{.names = "--forecast",
           .help = "follow ORBITS orbits of circle 1 (default " + short_number(forecast::kDefaultOrbits) + ")",
           .text = &forecast_,
           .value_optional = true,
           .synopsis = "--forecast [ORBITS]",
           .group = "forecast"},
          {.names = "--until",
           .help = "follow T tU instead",
           .placeholder = "FLOAT",
           .text = &until_,
           .synopsis = "--until T",
           .group = "forecast"},
          {.names = "--every",
           .help = "a sample (--csv) and a frame (--trajectory) every T tU (default: " + samples + " samples)",
           .placeholder = "FLOAT",
           .text = &every_,
           .excludes = "--samples",
           .synopsis = "--every T",
           .group = "forecast"},
          {.names = "--samples",
           .help = "N equal sampling intervals over the run",
           .placeholder = "UINT",
           .text = &samples_,
           .synopsis = "--samples N",
           .group = "forecast"},
          {.names = "--integrator",
           .help = "adaptive (the default: order 15, energy within " + power_text(forecast::kAdaptiveBound) +
                   ") or fixed (order 4, within " + power_text(forecast::kFixedBound) + ")",
           .text = &integrator_,
           .choices = {"adaptive", "fixed"},
           .synopsis = "--integrator METHOD",
           .group = "forecast"},
          {.names = "--steps",
           .help = "the fixed step: N steps per shortest circle period (at least " +
                   short_number(forecast::kMinStepsPerPeriod) + ")",
           .placeholder = "FLOAT",
           .text = &steps_,
           .synopsis = "--steps N",
           .group = "forecast"},
          {.names = "--budget",
           .help = "stop once twice the estimate is spent, or after about SECONDS here (default " +
                   short_number(forecast::kBudgetSeconds) + ")",
           .placeholder = "FLOAT",
           .text = &budget_,
           .excludes = "--long",
           .synopsis = "--budget SECONDS",
           .group = "forecast"},
          {.names = "--long",
           .help = "no budget: follow the run to its end however long it takes",
           .flag = &long_,
           .group = "forecast"},
          {.names = "--ensemble",
           .help = "also forecast N perturbed copies: the spread, and what is robust",
           .placeholder = "UINT",
           .text = &ensemble_,
           .synopsis = "--ensemble N",
           .group = "forecast"},
          {.names = "--perturb",
           .help = "with --ensemble: the largest relative move (default " + short_number(forecast::kDefaultPerturb) + ")",
           .placeholder = "FLOAT",
           .text = &perturb_,
           .synopsis = "--perturb EPS",
           .group = "forecast"},
          {.names = "--seed",
           .help = "with --ensemble: the copies' random seed (default " + std::to_string(forecast::kDefaultSeed) + ")",
           .placeholder = "UINT",
           .text = &seed_,
           .synopsis = "--seed S",
           .group = "forecast"},
          {.names = "--forecast-plot",
           .help = "draw each circle's departure against time (SVG, PNG, PDF)",
           .text = &plot_,
           .synopsis = "--forecast-plot FILE",
           .group = "forecast"},
          {.names = "--trajectory",
           .help = "write the particles at every sample as extended XYZ frames",
           .text = &trajectory_,
           .synopsis = "--trajectory FILE",
           .group = "forecast"},
          {.names = "--end-state",
           .help = "write the last state as a snapshot, for another run to go on from",
           .text = &endState_,
           .synopsis = "--end-state FILE",
           .group = "forecast"}};
}

// Three outcomes: a request, an error text, or neither when no forecast was asked for. Later
// checks build on earlier ones: --perturb and --seed look at the number of copies that --ensemble
// has set before them.
ForecastOptions::Outcome ForecastOptions::read(const cli::Parsed& parsed, std::vector<std::string>& snapFiles) const {
  Outcome o;
  // --forecast-plot alone also asks for a forecast, which then runs with the default length.
  // Without any of these three, an option that only shapes a forecast is refused instead of being
  // silently ignored.
  if (!parsed.gave("--forecast") && !parsed.gave("--until") && !parsed.gave("--forecast-plot")) {
    for (const char* needs : {"--every", "--samples", "--steps", "--integrator", "--budget", "--long", "--ensemble",
                              "--perturb", "--seed", "--trajectory", "--end-state"}) {
      if (parsed.gave(needs)) {
        o.error = spelled(needs) + " belongs to a forecast: add " + spelled("--forecast") + " [ORBITS] or " +
                  spelled("--until") + " T";
        return o;
      }
    }
    return o;
  }
  ForecastRequest r;
  // The value of --forecast is optional, so an empty text means the default length and r.orbits
  // stays 0.
  if (!forecast_.empty()) {
    // A number wins over a file name: `--forecast 5` is five orbits even if a file is called 5.
    // Text that is no positive number passes for a snapshot only while none is named, so
    // `--forecast snap.dat` adds snap.dat to the caller's list, but `a.dat --forecast snap.dat` is
    // an error.
    if (std::optional<double> orbits = positive_orbits(forecast_)) {
      r.orbits = *orbits;
    } else if (snapFiles.empty()) {
      snapFiles.push_back(forecast_);  // `--forecast snap.dat`: the snapshot, with the default orbits
    } else {
      o.error = spelled("--forecast") + " " + forecast_ + ": the number of orbits of circle 1 must be a positive number";
      return o;
    }
  }
  // Only a number clashes with --until. With `--forecast snap.dat --until 3` the text was taken as
  // the snapshot above, and the length comes from --until alone.
  if (parsed.gave("--until") && positive_orbits(forecast_)) {
    o.error = spelled("--forecast") + " " + forecast_ + " and " + spelled("--until") + " " + until_ +
              " both say how long: give one";
    return o;
  }
  // The reals given, each a positive number: its option, its text, what it is, where it goes.
  struct Real {
    const char* option;
    const std::string& text;
    const char* what;
    double* into;
  };
  // The entries refer to this object's strings and point into the local `r`, so the table is good
  // only inside this call. A further positive real needs just one more row here.
  const Real reals[] = {
      {"--until", until_, "the time must be a positive number of tU", &r.until},
      {"--every", every_, "the sampling interval must be a positive number of tU", &r.every},
      {"--steps", steps_, "the steps per shortest circle period must be a positive number", &r.stepsPerPeriod},
      {"--budget", budget_, "the most time the budget may take must be a positive number of seconds", &r.budgetSeconds},
  };
  for (const Real& real : reals) {
    if (!parsed.gave(real.option)) continue;
    const double value = cli::real_value(spelled(real.option), real.text);
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative numbers.
    if (!(value > 0.0)) {
      o.error = spelled(real.option) + ": " + real.what;
      return o;
    }
    *real.into = value;
  }
  if (parsed.gave("--samples")) {
    // The lower bound handed over is 0, not 1, so that a plain 0 gets the message below. Refusing
    // it matters because 0 samples in the request means that none were given.
    const std::int32_t samples =
        cli::integer_value(spelled("--samples"), samples_, 0, std::numeric_limits<std::int32_t>::max());
    if (samples < 1) {
      o.error = spelled("--samples") + ": at least 1";
      return o;
    }
    r.samples = static_cast<std::size_t>(samples);
  }
  if (parsed.gave("--integrator")) {
    // r.method is set only when --integrator was given; left empty, it lets forecast_options
    // choose by --steps. Anything but "fixed" counts as adaptive here, which relies on the choices
    // listed in the table.
    r.method = integrator_ == "fixed" ? forecast::Method::fixed : forecast::Method::adaptive;
    if (*r.method == forecast::Method::adaptive && parsed.gave("--steps")) {
      o.error = spelled("--steps") + " sets the fixed step: it does not go with " + spelled("--integrator") + " adaptive";
      return o;
    }
  }
  // The files of the run, each a name to write.
  struct File {
    const char* option;
    const std::string& text;
    std::string* into;
  };
  // An empty name has to be refused, since an empty string in the request means that no such file
  // is wanted and the option would be dropped without a word.
  for (const File& f : {File{"--trajectory", trajectory_, &r.trajectory}, File{"--end-state", endState_, &r.endState}}) {
    if (!parsed.gave(f.option)) continue;
    if (f.text.empty()) {
      o.error = spelled(f.option) + " needs a file name";
      return o;
    }
    *f.into = f.text;
  }
  r.unlimited = long_;
  if (parsed.gave("--ensemble")) {
    const std::int32_t copies = cli::integer_value(spelled("--ensemble"), ensemble_, 0, kMostCopies);
    // 0 copies means no ensemble in the request, so a given 0 is an error and not a way to switch
    // the ensemble off.
    if (copies < 1) {
      o.error = spelled("--ensemble") + ": at least 1 copy";
      return o;
    }
    r.copies = static_cast<std::size_t>(copies);
  }
  for (const char* needs : {"--perturb", "--seed"}) {
    // r.copies is still 0 here unless --ensemble was read above, so this check must stay after
    // that block.
    if (parsed.gave(needs) && r.copies == 0) {
      o.error = spelled(needs) + " belongs to an ensemble: add " + spelled("--ensemble") + " N";
      return o;
    }
  }
  if (parsed.gave("--perturb")) {
    r.perturb = cli::real_value(spelled("--perturb"), perturb_);
    // The negated test also refuses NaN. The upper limit is exclusive: 0.999 passes and 1 does
    // not, so a relative change stays smaller than the value it is applied to.
    if (!(r.perturb > 0.0) || r.perturb >= 1.0) {
      o.error = spelled("--perturb") + ": the largest relative change of a value must be a number above 0 and below 1";
      return o;
    }
  }
  if (parsed.gave("--seed")) {
    r.seed = static_cast<std::uint64_t>(
        cli::integer_value(spelled("--seed"), seed_, 0, std::numeric_limits<std::int32_t>::max()));
    // 0 is a seed one may ask for, so unlike the other numbers it cannot stand for "not given";
    // this flag does that.
    r.seedGiven = true;
  }
  if (parsed.gave("--forecast-plot")) {
    // Standard output (-) takes the format of --format, which the command line reads.
    std::optional<inspect::PictureFormat> format =
        plot_ == "-" ? inspect::PictureFormat::svg : inspect::format_from_name(plot_);
    // No format means that the name's extension is none of the known ones. This is found here,
    // before any integration has been paid for.
    if (!format) {
      o.error = spelled("--forecast-plot") + " " + plot_ + ": the format comes from the extension, which must be .svg, .png or .pdf";
      return o;
    }
    r.plot = plot_;
    r.plotFormat = *format;
  }
  o.request = r;
  return o;
}

// A step count of 0 was not given and passes. A given one below the minimum is refused, so that
// the fixed step cannot become too coarse for the shortest circle period. The caller's `spelled`
// decides how the option is named in the message.
std::optional<std::string> forecast_request_error(const ForecastRequest& r, const Spelled& spelled) {
  if (r.stepsPerPeriod > 0.0 && r.stepsPerPeriod < forecast::kMinStepsPerPeriod) {
    return spelled("--steps") + ": at least " + short_number(forecast::kMinStepsPerPeriod) +
           " steps per shortest circle period";
  }
  return std::nullopt;
}

// The ensemble's own defaults stay for what was not given: a perturbation of 0 is never a given
// value, because read() refuses it, while the seed needs its flag. The copies are taken over as
// they are, 0 included.
forecast::EnsembleOptions ensemble_options(const ForecastRequest& r) {
  forecast::EnsembleOptions e;
  e.copies = r.copies;
  if (r.perturb > 0.0) e.perturb = r.perturb;
  if (r.seedGiven) e.seed = r.seed;
  return e;
}

// Orbits, samples, steps and budget replace the defaults of forecast::Options only when positive.
// `until` and `every` are handed on even as 0, which is how the forecast learns that they were not
// given.
forecast::Options forecast_options(const ForecastRequest& r) {
  forecast::Options o;
  if (r.orbits > 0.0) o.orbits = r.orbits;
  o.until = r.until;
  o.every = r.every;
  if (r.samples > 0) o.samples = r.samples;
  if (r.stepsPerPeriod > 0.0) o.stepsPerPeriod = r.stepsPerPeriod;
  // An explicit method wins; otherwise a step count implies the fixed integrator. `--steps 400`
  // alone gives fixed with 400 steps, `--integrator fixed` alone gives fixed with the default
  // steps, and neither gives adaptive.
  o.method = r.method ? *r.method : r.stepsPerPeriod > 0.0 ? forecast::Method::fixed : forecast::Method::adaptive;
  if (r.budgetSeconds > 0.0) o.budgetSeconds = r.budgetSeconds;
  o.unlimited = r.unlimited;
  return o;
}

// The option lines come from the table by group name, so an option belongs in the group "forecast"
// to appear here. The prose around them is written by hand and must be kept in step with the
// integrators, the verdicts and the exit status.
std::string forecast_help(const std::vector<cli::Option>& table) {
  return "\n"
         "Forecast: the check describes the start, t = 0. --forecast integrates the snapshot\n"
         "as it stands (every pair force summed; an adaptive integrator of order 15 that follows\n"
         "close passes, or a fixed step of order 4; the energy measured after every step, the\n"
         "forecast stopping where its drift passes the integrator's bound) and says how each circle\n"
         "moves: bounded (its swing, and the swing's period), growing (the rate of an\n"
         "exponential rise, beside its linear estimate) or broken up (its departure from its\n"
         "start circle reached 10 %), with each circle's linear ceiling and what the system\n"
         "becomes (charges ionised, close passes, the rest bound). The last line is the\n"
         "verdict, \"forecast: bounded ...\", \"forecast: growing ...\" or \"forecast: broken up ...\".\n"
         "\n" +
         cli::option_lines(table, "forecast", 24) +
         "\n"
         "With --csv the forecast's time series replaces the per-circle table. Its cost is\n"
         "estimated from the start; where circles break up and charges pass close to each other\n"
         "the adaptive step shortens and costs more, so a forecast follows them until it has\n"
         "spent its budget, twice its estimate or --budget seconds here (" +
         short_number(forecast::kBudgetSeconds) +
         " by default), whichever\n"
         "comes first, then stops and says how far it came and what the rest would take (--long:\n"
         "no budget). A circle that breaks up is physics, not a fault of the snapshot: the exit\n"
         "status stays the check's; a forecast refused (a length or sampling it cannot take)\n"
         "ends with status 2.\n";
}

}  // namespace ringinspect
