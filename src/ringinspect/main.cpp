// ringinspect SNAPFILE [--svg OUT.svg] [--plot FILE] [--json | --csv] [--forecast [ORBITS]]:
// checks that a snapshot is consistent and that every circle of charges is in force balance,
// prints what it found as a table (or JSON, or CSV), when asked draws the system and forecasts
// how long its circles hold.
//
// Exit status: 0 consistent and balanced; 1 readable but inconsistent or out of balance;
// 2 the snapshot cannot be read (missing, malformed, truncated, too large for the memory), a
// wrong command line, a picture or standard output that cannot be written, or a forecast
// refused for its estimated time. A forecast's verdict does not change the status. A standard
// output that goes away (a closed pipe) does not stop the work: the pictures are still drawn.
#include <cstdint>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/failure.hpp"
#include "cli/program.hpp"
#include "cli/progress.hpp"
#include "cli/waiting_inputs.hpp"
#include "inspect/csv_report.hpp"
#include "ringinspect/export_run.hpp"
#include "inspect/picture_file.hpp"
#include "inspect/report.hpp"
#include "ringinspect/same_file.hpp"
#include "ringinspect/exit_status.hpp"
#include "ringinspect/command_line.hpp"
#include "ringinspect/forecast/csv.hpp"
#include "ringinspect/forecast/picture.hpp"
#include "ringinspect/forecast/request.hpp"
#include "ringinspect/forecast/run_files.hpp"
#include "ringinspect/forecast/text.hpp"
#include "ringinspect/forecast/words.hpp"
#include "ringinspect/json.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot_reader.hpp"
#include "snapshot/text_form.hpp"

namespace {

using namespace inspect;
using namespace ringinspect;

int usage_error(const std::string& message) {
  std::cerr << "ringinspect: " << snapshot::terminal_text(message) << '\n' << usage_line();
  return kUnreadable;
}

std::vector<PictureRequest> pictures_of(const Arguments& args) {
  std::vector<PictureRequest> pictures;
  if (args.svg) pictures.push_back(*args.svg);
  if (args.plot) pictures.push_back(*args.plot);
  return pictures;
}

// A file the command line asks to be written, with the option that names it, for messages.
struct NamedOutput {
  std::string option;
  std::string file;
};

// Every file the command line asks to be written: the pictures, the forecast's picture, the
// files of each export. An option that writes a file adds it here, so that no two outputs
// land in one file.
std::vector<NamedOutput> outputs_of(const Arguments& args) {
  std::vector<NamedOutput> outputs;
  for (const PictureRequest& p : pictures_of(args)) outputs.push_back({p.option, p.file});
  if (args.forecast && !args.forecast->plot.empty()) outputs.push_back({"--forecast-plot", args.forecast->plot});
  for (const ExportRequest& e : args.exports) {
    if (e.format == ExportFormat::xyz) {
      outputs.push_back({"--export xyz", e.target});
      continue;
    }
    for (const std::string& file : {inspect::lammps_input_path(e.target), inspect::lammps_data_path(e.target)}) {
      outputs.push_back({"--export lammps (" + snapshot::terminal_text(file) + ")", file});
    }
  }
  // The forecast's files.
  if (args.forecast && !args.forecast->trajectory.empty()) outputs.push_back({"--trajectory", args.forecast->trajectory});
  if (args.forecast && !args.forecast->endState.empty()) outputs.push_back({"--end-state", args.forecast->endState});
  return outputs;
}

// Outputs that would overwrite the snapshot, or each other (however named: links and hard
// links included), or land in the file standard output goes to, are refused before anything
// runs.
std::optional<std::string> clashing_outputs(const Arguments& args) {
  std::vector<NamedOutput> named;
  for (const PictureRequest& p : pictures_of(args)) named.push_back({p.option, p.file});
  if (args.forecast && !args.forecast->trajectory.empty()) named.push_back({"--trajectory", args.forecast->trajectory});
  if (args.forecast && !args.forecast->endState.empty()) named.push_back({"--end-state", args.forecast->endState});
  for (const NamedOutput& p : named) {
    if (same_file(p.file, args.snapFile)) {
      return p.option + " " + snapshot::terminal_text(p.file) +
             " names the snapshot being read; it would be overwritten";
    }
  }
  if (args.forecast && same_file(args.forecast->plot, args.snapFile)) {
    return "--forecast-plot " + snapshot::terminal_text(args.forecast->plot) +
           " names the snapshot being read; it would be overwritten";
  }
  if (stdout_is(args.snapFile)) return "standard output is the snapshot being read";
  if (std::optional<std::string> clash = export_clash(args.exports, args.snapFile)) return clash;
  const std::vector<NamedOutput> outputs = outputs_of(args);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (same_destination(outputs[i].file, outputs[j].file)) {
        return outputs[i].option + " and " + outputs[j].option + " name the same file";
      }
    }
    if (stdout_is(outputs[i].file)) {
      return "standard output and " + outputs[i].option + " name the same file";
    }
  }
  return std::nullopt;
}

std::optional<snapshot::Snapshot> read_with_progress(const Arguments& args) {
  std::uint64_t bytes = 0;
  std::optional<cli::Progress> progress;
  // A name that a read would wait on for ever (its own output, a terminal) is not opened; a
  // pipe or FIFO is read as it comes.
  const std::optional<std::string> waits = cli::streamed_input_that_waits(args.snapFile);
  snapshot::SnapshotOrError read =
      waits ? snapshot::SnapshotOrError(snapshot::ReadError{0, *waits})
            : snapshot::read_snapshot_file(
                  args.snapFile,
                  [&](std::uint64_t done) {
                    if (!progress) progress.emplace("reading", bytes, cli::Progress::terminal() && bytes > 0);
                    progress->at(done);
                  },
                  &bytes);
  progress.reset();
  if (auto* error = std::get_if<snapshot::ReadError>(&read)) {
    std::cerr << "ringinspect: " << snapshot::terminal_text(args.snapFile);
    if (error->line > 0) std::cerr << " line " << error->line;
    std::cerr << ": " << error->what << '\n';
    if (args.output == Output::json) write_json_error(std::cout, args.snapFile, *error);
    return std::nullopt;
  }
  return std::move(std::get<snapshot::Snapshot>(read));
}

// Draws every picture asked for; the outcome of each, for the JSON document.
std::vector<inspect::PictureOutcome> draw(const Arguments& args, const snapshot::Snapshot& snap,
                                 const snapshot::Diagnostics& d, bool announce) {
  std::vector<inspect::PictureOutcome> outcomes;
  for (const PictureRequest& p : pictures_of(args)) {
    inspect::PictureOutcome o{p.file, false, ""};
    if (!d.finiteValues) {
      o.error = "the snapshot holds values that are not finite numbers or too large to draw";
      std::cerr << "ringinspect: no picture " << snapshot::terminal_text(p.file) << ": " << o.error << '\n';
    } else if (std::optional<std::string> problem =
                   write_picture(p.file, p.format, snap, d, args.picture)) {
      o.error = *problem;
      std::cerr << "ringinspect: cannot write " << snapshot::terminal_text(p.file) << ": " << *problem
                << " (nothing was left in its place)\n";
    } else {
      o.written = true;
      if (announce) std::cout << "picture: " << snapshot::terminal_text(p.file) << '\n';
    }
    outcomes.push_back(o);
  }
  return outcomes;
}

// The forecast's picture, when asked for.
std::optional<inspect::PictureOutcome> draw_forecast(const Arguments& args, const std::optional<forecast::Forecast>& f,
                                            bool announce) {
  if (!f || args.forecast->plot.empty()) return std::nullopt;
  const std::string& file = args.forecast->plot;
  inspect::PictureOutcome o{file, false, ""};
  if (!f->ran) {
    o.error = "no forecast to draw: " + not_run_text(*f);
    std::cerr << "ringinspect: no picture " << snapshot::terminal_text(file) << ": " << o.error << '\n';
  } else if (std::optional<std::string> problem = write_forecast_picture(file, args.forecast->plotFormat, args.snapFile, *f,
                                                                                  args.picture)) {
    o.error = *problem;
    std::cerr << "ringinspect: cannot write " << snapshot::terminal_text(file) << ": " << *problem
              << " (nothing was left in its place)\n";
  } else {
    o.written = true;
    if (announce) std::cout << "forecast picture: " << snapshot::terminal_text(file) << '\n';
  }
  return o;
}

void append(std::vector<inspect::ExportOutcome>& to, std::vector<inspect::ExportOutcome> more) {
  for (inspect::ExportOutcome& e : more) to.push_back(std::move(e));
}

// "trajectory: FILE", "end state: FILE" for each of the forecast's files written.
void announce(const std::vector<inspect::ExportOutcome>& files) {
  for (const inspect::ExportOutcome& e : files) {
    if (e.written) std::cout << e.format << ": " << snapshot::terminal_text(e.files[0]) << '\n';
  }
}

// The forecast's trajectory and end state, when asked for: each an outcome among the exports.
void forecast_files(const Arguments& args, const snapshot::Snapshot& snap, const forecast::Forecast& f,
                    std::optional<Trajectory>& trajectory, std::vector<inspect::ExportOutcome>& outcomes) {
  auto outcome = [&](const char* what, const std::string& file, std::optional<std::string> problem) {
    if (problem) {
      std::cerr << "ringinspect: cannot write " << snapshot::terminal_text(file) << ": " << *problem
                << " (nothing was left in its place)\n";
    }
    outcomes.push_back({what, {file}, !problem, problem ? *problem : ""});
  };
  if (trajectory) outcome("trajectory", args.forecast->trajectory, trajectory->commit());
  if (!args.forecast->endState.empty()) {
    outcome("end state", args.forecast->endState, write_end_state(args.forecast->endState, snap, f));
  }
}

int inspect_snapshot(const Arguments& args) {
  if (std::optional<std::string> clash = clashing_outputs(args)) {
    std::cerr << "ringinspect: " << *clash << '\n';
    return kUnreadable;
  }
  std::optional<snapshot::Snapshot> snap = read_with_progress(args);
  if (!snap) return kUnreadable;

  snapshot::ForceOptions options;
  std::optional<cli::Progress> summing;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    if (done == 0) summing.emplace("summing forces", total);
    summing->at(done);
  };
  snapshot::Diagnostics d = snapshot::diagnose(*snap, options);
  summing.reset();
  int status = exit_status(d);

  std::optional<forecast::Forecast> forecast;
  std::optional<forecast::Ensemble> ensemble;  // with --ensemble
  std::vector<inspect::ExportOutcome> exports;
  // The forecast, with its trajectory when asked for, stopped at a whole step by an interruption:
  // what it found is written out whole before the program ends as the signal ends it.
  auto run_forecast = [&](const std::function<void(const forecast::Sample&)>& sink) {
    std::optional<cli::Progress> forecasting;
    std::optional<Trajectory> trajectory;
    if (!args.forecast->trajectory.empty()) trajectory.emplace(args.forecast->trajectory, *snap, d);
    forecast::Callbacks callbacks;
    const bool runs = args.forecast->copies > 0;
    callbacks.progress = [&](std::uint64_t done, std::uint64_t total) {
      if (done == 0) forecasting.emplace(runs ? "forecasting the ensemble's runs" : "forecasting", total);
      forecasting->at(done);
    };
    callbacks.sample = [&](const forecast::Sample& sample) {
      if (sink) sink(sample);
      if (trajectory) trajectory->add(sample);
    };
    callbacks.stop = [] { return cli::deferred_interruption() != 0; };
    const forecast::Options asked = forecast_options(*args.forecast);
    {
      cli::DeferInterruptions defer;
      if (runs) {
        ensemble = forecast::run_ensemble(*snap, d, asked, ensemble_options(*args.forecast), callbacks);
        forecast = ensemble->forecast;
      } else {
        forecast = forecast::run_forecast(*snap, d, asked, callbacks);
      }
    }
    forecasting.reset();
    if (cli::deferred_interruption() != 0 || !forecast->ran) return;
    forecast_files(args, *snap, *forecast, trajectory, exports);
  };
  auto end_if_interrupted = [] {
    if (const int signal = cli::deferred_interruption()) cli::end_as_interrupted(signal);
  };
  std::vector<inspect::PictureOutcome> pictures;
  switch (args.output) {
    case Output::table:
      write_report(std::cout, *snap, d);
      std::cout.flush();
      if (args.forecast) {
        run_forecast({});
        write_forecast_text(std::cout, *forecast, ensemble ? &*ensemble : nullptr);
        announce(exports);
        std::cout.flush();
        end_if_interrupted();
      }
      pictures = draw(args, *snap, d, true);
      append(exports, export_all(args.exports, args.step, *snap, d, true));
      break;
    case Output::csv:
      if (args.forecast) {
        ForecastCsv series(std::cout, d);
        run_forecast(series.sink());
        end_if_interrupted();
      } else {
        write_csv(std::cout, d);
      }
      pictures = draw(args, *snap, d, false);
      append(exports, export_all(args.exports, args.step, *snap, d, false));
      break;
    case Output::json:
      if (args.forecast) run_forecast({});
      if (cli::deferred_interruption() == 0) {
        pictures = draw(args, *snap, d, false);
        append(exports, export_all(args.exports, args.step, *snap, d, false));
      }
      break;
  }
  if (std::optional<inspect::PictureOutcome> p = draw_forecast(args, forecast, args.output == Output::table)) {
    pictures.push_back(*p);
  }
  for (const inspect::PictureOutcome& p : pictures) {
    if (!p.written) status = kUnreadable;
  }
  for (const inspect::ExportOutcome& e : exports) {
    if (!e.written) status = kUnreadable;
  }
  if (!pictures.empty()) release_picture_caches();
  if (forecast && forecast->refused) {
    std::cerr << "ringinspect: no forecast: " << not_run_text(*forecast)
              << (forecast->notRun == forecast::NotRun::beyondCap ? "; --long runs it all the same\n" : "\n");
    status = kUnreadable;
  }
  if (args.output == Output::json) {
    write_json(std::cout, *snap, d, pictures, status, exports, forecast ? &*forecast : nullptr,
               ensemble ? &*ensemble : nullptr);
    end_if_interrupted();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  cli::start("ringinspect");
  Command command = parse_command_line(argc, argv);
  if (auto* error = std::get_if<UsageError>(&command)) return usage_error(error->message);
  if (std::holds_alternative<ShowHelp>(command)) {
    std::cout << help_text();
    return kPasses;
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    std::cout << "ringinspect " << RINGINIT_VERSION << '\n';
    return kPasses;
  }
  const Arguments& args = std::get<Arguments>(command);
  if (args.forecast) {
    if (std::optional<std::string> error = forecast_request_error(*args.forecast)) return usage_error(*error);
  }
  return cli::run_work(status_of, [&] {
    try {
      return inspect_snapshot(args);
    } catch (const std::bad_alloc&) {
      throw cli::Error(cli::Failure::memory,
                       snapshot::terminal_text(args.snapFile) + ": not enough memory to check the snapshot");
    }
  });
}
