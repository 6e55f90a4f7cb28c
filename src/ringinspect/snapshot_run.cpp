/*
 * Takes one snapshot from its name to an exit status: it checks the outputs, reads, diagnoses,
 * then reports, forecasts, draws and exports as the arguments ask. The checks on clashing outputs
 * come before the read, and the JSON document comes last, because it carries the outcome of the
 * pictures and exports and the final status. A file that cannot be written does not stop the
 * others: it becomes an outcome with its error, and the status is worked out from the outcomes at
 * the end. An interruption during a forecast is held back until the report is out, and only then
 * ends the program.
 */
#include "ringinspect/snapshot_run.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <variant>
#include <vector>

#include "cli/program.hpp"
#include "cli/progress.hpp"
#include "cli/waiting_inputs.hpp"
#include "inspect/csv_report.hpp"
#include "inspect/picture_file.hpp"
#include "inspect/report.hpp"
#include "ringinspect/exit_status.hpp"
#include "ringinspect/export_run.hpp"
#include "ringinspect/forecast/csv.hpp"
#include "ringinspect/forecast/picture.hpp"
#include "ringinspect/forecast/request.hpp"
#include "ringinspect/forecast/run_files.hpp"
#include "ringinspect/forecast/text.hpp"
#include "ringinspect/forecast/words.hpp"
#include "ringinspect/json.hpp"
#include "ringinspect/outputs.hpp"
#include "ringinspect/same_file.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot_reader.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

// "12.3 MB" read so far, for a snapshot whose size is not known beforehand.
std::string megabytes(std::uint64_t bytes) {
  char text[32];
  // A megabyte is 10^6 bytes here, so 12345678 gives "12.3 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// Reads the snapshot `snapFile` ("-": standard input, the snapshot's name then "standard
// input"), with a progress line on a terminal: the share read of a file, the bytes read of
// standard input or a pipe.
std::optional<snapshot::Snapshot> read_with_progress(const std::string& snapFile,
                                                     std::ostream* json) {
  // Shared by the reader, which gets its address, and the callback below. While it is 0 the size
  // is unknown and the bytes read are shown; above 0 it is the total for the share. The progress
  // line takes its total once, at the first call, so the size has to be set before that.
  std::uint64_t bytes = 0;
  std::optional<cli::Progress> progress;
  const std::string shown = shown_input(snapFile);
  auto told = [&](std::uint64_t done) {
    if (!progress) progress.emplace("reading", bytes, cli::Progress::terminal());
    if (bytes > 0) {
      progress->at(done);
    } else {
      progress->note(cli::program_name() + ": reading " + shown + ", " + megabytes(done));
    }
  };
  // A name that a read would wait on for ever (its own output, a terminal) is not opened; a
  // pipe or FIFO is read as it comes. Standard input is judged as the file it is.
  const bool standardInput = snapFile == kStandardStream;
  // Only a starting value: each of the three branches below replaces it.
  snapshot::SnapshotOrError read = snapshot::ReadError{0, ""};
  if (const std::optional<std::string> waits =
          cli::streamed_input_that_waits(standardInput ? "/dev/stdin" : snapFile)) {
    read = snapshot::ReadError{
        0, *waits + (standardInput ? "; send a snapshot in (ringinspect - < s.snap)" : "")};
  } else if (standardInput) {
    read = snapshot::read_snapshot_descriptor(STDIN_FILENO, shown, told, &bytes);
  } else {
    read = snapshot::read_snapshot_file(snapFile, told, &bytes);
  }
  // The progress line ends before an error message goes to the same terminal.
  progress.reset();
  if (auto* error = std::get_if<snapshot::ReadError>(&read)) {
    std::cerr << "ringinspect: " << shown;
    if (error->line > 0) std::cerr << " line " << error->line;
    std::cerr << ": " << error->what << '\n';
    // The document gets the file's name as given, while the message above shows it with control
    // characters escaped.
    if (json) write_json_error(*json, snapFile == kStandardStream ? shown : snapFile, *error);
    return std::nullopt;
  }
  return std::move(std::get<snapshot::Snapshot>(read));
}

// Why a file was not written, on standard error.
void cannot_write(const std::string& option, const std::string& file, const std::string& problem) {
  // What has gone to standard output cannot be taken back, so only the message for a named file
  // says that nothing was left.
  if (file == kStandardStream) {
    std::cerr << "ringinspect: cannot write standard output (" << option << " -): " << problem
              << '\n';
  } else {
    std::cerr << "ringinspect: cannot write " << snapshot::terminal_text(file) << ": " << problem
              << " (nothing was left in its place)\n";
  }
}

// Draws every picture asked for; the outcome of each, for the JSON document. `announce`, when
// given, is told each picture written.
std::vector<inspect::PictureOutcome> draw(const Arguments& args, const snapshot::Snapshot& snap,
                                          const snapshot::Diagnostics& d, std::ostream* announce) {
  std::vector<inspect::PictureOutcome> outcomes;
  for (const PictureRequest& p : pictures_of(args)) {
    inspect::PictureOutcome o{p.file, false, ""};
    // Tested for each picture rather than once before the loop, so that every picture asked for
    // still gets an outcome, and with it a failed status.
    if (!d.finiteValues) {
      o.error = "the snapshot holds values that are not finite numbers or too large to draw";
      std::cerr << "ringinspect: no picture " << shown_output(p.file) << ": " << o.error << '\n';
    } else if (std::optional<std::string> problem =
                   inspect::write_picture(written_path(p.file), p.format, snap, d, args.picture)) {
      o.error = *problem;
      cannot_write(p.option, p.file, *problem);
    } else {
      o.written = true;
      if (announce) *announce << "picture: " << shown_output(p.file) << '\n';
    }
    outcomes.push_back(o);
  }
  return outcomes;
}

// The forecast's picture, when asked for.
std::optional<inspect::PictureOutcome> draw_forecast(const Arguments& args,
                                                     const std::string& title,
                                                     const std::optional<forecast::Forecast>& f,
                                                     std::ostream* announce) {
  // `f` is set only when a forecast was asked for, so testing it first makes `args.forecast` valid
  // to follow. Nothing returned means no picture was due; a picture that failed is returned as an
  // outcome.
  if (!f || args.forecast->plot.empty()) return std::nullopt;
  const std::string& file = args.forecast->plot;
  inspect::PictureOutcome o{file, false, ""};
  // Counts as a picture not written, so asking for one makes the status kUnreadable even when the
  // forecast was not refused.
  if (!f->ran) {
    o.error = "no forecast to draw: " + not_run_text(*f);
    std::cerr << "ringinspect: no picture " << shown_output(file) << ": " << o.error << '\n';
  } else if (std::optional<std::string> problem = write_forecast_picture(
                 written_path(file), args.forecast->plotFormat, title, *f, args.picture)) {
    o.error = *problem;
    cannot_write("--forecast-plot", file, *problem);
  } else {
    o.written = true;
    if (announce) *announce << "forecast picture: " << shown_output(file) << '\n';
  }
  return o;
}

void append(std::vector<inspect::ExportOutcome>& to, std::vector<inspect::ExportOutcome> more) {
  for (inspect::ExportOutcome& e : more) to.push_back(std::move(e));
}

// "trajectory: FILE", "end state: FILE" for each of the forecast's files written.
void announce(std::ostream& out, const std::vector<inspect::ExportOutcome>& files) {
  for (const inspect::ExportOutcome& e : files) {
    // The first file is the only one: `forecast_files` gives each outcome a single file, and the
    // exports with several are appended after this has run.
    if (e.written) out << e.format << ": " << shown_output(e.files[0]) << '\n';
  }
}

// The forecast's trajectory and end state, when asked for: each an outcome among the exports.
void forecast_files(const Arguments& args, const snapshot::Snapshot& snap, const forecast::Forecast& f,
                    std::optional<Trajectory>& trajectory, std::vector<inspect::ExportOutcome>& outcomes) {
  auto outcome = [&](const char* what, const char* option, const std::string& file,
                     std::optional<std::string> problem) {
    if (problem) cannot_write(option, file, *problem);
    outcomes.push_back({what, {file}, !problem, problem ? *problem : ""});
  };
  // The samples were added during the run; `commit` finishes the file and hands back the problem,
  // if there was one.
  if (trajectory)
    outcome("trajectory", "--trajectory", args.forecast->trajectory, trajectory->commit());
  if (!args.forecast->endState.empty()) {
    outcome("end state", "--end-state", args.forecast->endState,
            write_end_state(written_path(args.forecast->endState), snap, f));
  }
}

}  // namespace

int inspect_snapshot(const Arguments& args, const std::string& snapFile, const Streams& out) {
  if (std::optional<std::string> clash = clashing_outputs(args, snapFile)) {
    std::cerr << "ringinspect: " << *clash << '\n';
    return kUnreadable;
  }
  std::optional<snapshot::Snapshot> snap =
      read_with_progress(snapFile, args.output == Output::json ? &out.json : nullptr);
  if (!snap) return kUnreadable;

  snapshot::ForceOptions options;
  std::optional<cli::Progress> summing;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    // The call with `done` at 0 creates the line, so it has to come first: `summing` is empty
    // until then and must not be followed.
    if (done == 0) summing.emplace("summing forces", total);
    summing->at(done);
  };
  snapshot::Diagnostics d = snapshot::diagnose(*snap, options);
  summing.reset();
  // From here on the status changes only to kUnreadable, when a file or the forecast fails.
  int status = exit_status(d);

  std::optional<forecast::Forecast> forecast;
  std::optional<forecast::Ensemble> ensemble;  // with --ensemble
  std::vector<inspect::ExportOutcome> exports;
  // The forecast, with its trajectory when asked for, stopped at a whole step by an interruption:
  // what it found is written out whole before the program ends as the signal ends it.
  auto run_forecast = [&](const std::function<void(const forecast::Sample&)>& sink) {
    std::optional<cli::Progress> forecasting;
    std::optional<Trajectory> trajectory;
    // Made before the run, since samples are added to it as they come.
    if (!args.forecast->trajectory.empty())
      trajectory.emplace(written_path(args.forecast->trajectory), *snap, d);
    forecast::Callbacks callbacks;
    const bool runs = args.forecast->copies > 0;
    std::string label = runs ? "forecasting the ensemble's runs" : "forecasting";
    // What the forecast will take, said before it starts: on the progress line, and on standard
    // error where it will stop at its budget before its end.
    callbacks.estimated = [&](const forecast::Cost& c) {
      // `progress` reads the label when it is called with 0 done, so the estimate shows only if it
      // arrives before that.
      label += " (" + estimate_words(c) + ")";
      if (const std::string note = beyond_budget_note(c); !note.empty()) {
        std::cerr << cli::program_name() << ": note: " << note << '\n';
      }
    };
    callbacks.progress = [&](std::uint64_t done, std::uint64_t total) {
      if (done == 0) forecasting.emplace(label, total);
      forecasting->at(done);
    };
    callbacks.sample = [&](const forecast::Sample& sample) {
      if (sink) sink(sample);
      if (trajectory) trajectory->add(sample);
    };
    callbacks.stop = [] { return cli::deferred_interruption() != 0; };
    const forecast::Options asked = forecast_options(*args.forecast);
    {
      // Signals are held back only within this block, but the one that came is still asked for
      // after it, here and by the caller.
      cli::DeferInterruptions defer;
      if (runs) {
        ensemble = forecast::run_ensemble(*snap, d, asked, ensemble_options(*args.forecast), callbacks);
        // Copied out so that the text, the picture and the JSON use `forecast` the same way with
        // or without an ensemble.
        forecast = ensemble->forecast;
      } else {
        forecast = forecast::run_forecast(*snap, d, asked, callbacks);
      }
    }
    forecasting.reset();
    // The end state is written and the trajectory committed only for a forecast that ran and was
    // not interrupted; otherwise neither gets an outcome.
    if (cli::deferred_interruption() != 0 || !forecast->ran) return;
    forecast_files(args, *snap, *forecast, trajectory, exports);
  };
  auto end_if_interrupted = [] {
    if (const int signal = cli::deferred_interruption()) cli::end_as_interrupted(signal);
  };
  std::vector<inspect::PictureOutcome> pictures;
  // Null for CSV and JSON, whose output has to stay readable by programs.
  std::ostream* announced = args.output == Output::table ? &out.table : nullptr;
  switch (args.output) {
    case Output::table:
      inspect::write_report(out.table, *snap, d);
      // Lets the report be read while a long forecast is still running.
      out.table.flush();
      if (args.forecast) {
        run_forecast({});
        write_forecast_text(out.table, *forecast, ensemble ? &*ensemble : nullptr);
        announce(out.table, exports);
        out.table.flush();
        end_if_interrupted();
      }
      break;
    case Output::csv:
      if (args.forecast) {
        // The forecast's series takes the place of the table of circles, its rows fed by the
        // samples as the run produces them.
        ForecastCsv series(out.csv, d);
        run_forecast(series.sink());
        end_if_interrupted();
      } else {
        inspect::write_csv(out.csv, d);
      }
      break;
    case Output::json:
      if (args.forecast) run_forecast({});
      break;
  }
  // After an interruption only JSON gets this far. The pictures and exports are skipped so that
  // the document follows soon.
  if (cli::deferred_interruption() == 0) {
    pictures = draw(args, *snap, d, announced);
    append(exports, export_all(args.exports, args.step, *snap, d, announced));
  }
  if (std::optional<inspect::PictureOutcome> p =
          draw_forecast(args, snap->name, forecast, announced)) {
    pictures.push_back(*p);
  }
  // One failure outweighs the diagnosis: a balanced snapshot whose SVG cannot be written ends with
  // kUnreadable, not kPasses.
  for (const inspect::PictureOutcome& p : pictures) {
    if (!p.written) status = kUnreadable;
  }
  for (const inspect::ExportOutcome& e : exports) {
    if (!e.written) status = kUnreadable;
  }
  if (!pictures.empty()) inspect::release_picture_caches();
  // Has to come before the JSON document, which records the status. A forecast that did not run
  // but was not refused leaves the status alone here.
  if (forecast && forecast->refused) {
    std::cerr << "ringinspect: no forecast: " << not_run_text(*forecast) << "\n";
    status = kUnreadable;
  }
  if (args.output == Output::json) {
    write_json(out.json, *snap, d, pictures, status, exports, forecast ? &*forecast : nullptr,
               ensemble ? &*ensemble : nullptr);
    end_if_interrupted();
  }
  return status;
}

}  // namespace ringinspect
