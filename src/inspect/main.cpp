// ringinspect SNAPFILE [--svg OUT.svg] [--plot FILE] [--json | --csv]: checks that a snapshot
// is consistent and that every circle of charges is in force balance, prints what it found as
// a table (or JSON, or CSV) and, when asked, draws the system.
//
// Exit status: 0 consistent and balanced; 1 readable but inconsistent or out of balance;
// 2 the snapshot cannot be read (missing, malformed, truncated, too large for the memory), a
// wrong command line, or a picture or standard output that cannot be written.
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "inspect/command_line.hpp"
#include "inspect/csv_report.hpp"
#include "inspect/diagnostics.hpp"
#include "inspect/export_run.hpp"
#include "inspect/json_report.hpp"
#include "inspect/picture_file.hpp"
#include "inspect/progress.hpp"
#include "inspect/report.hpp"
#include "inspect/same_file.hpp"
#include "inspect/snapshot_reader.hpp"
#include "inspect/text_form.hpp"
#include "inspect/verdict.hpp"

namespace {

using namespace inspect;

// Returns the exit status so that main can report and leave in one statement. The message goes to
// standard error, which keeps standard output empty for a script that reads it.
int usage_error(const std::string& message) {
  std::cerr << "ringinspect: " << terminal_text(message) << '\n' << usage_line();
  return kUnreadable;
}

// At most two requests, --svg before --plot; the clash test and the drawing both take them from
// here, so they cover the same files.
std::vector<PictureRequest> pictures_of(const Arguments& args) {
  std::vector<PictureRequest> pictures;
  if (args.svg) pictures.push_back(*args.svg);
  if (args.plot) pictures.push_back(*args.plot);
  return pictures;
}

// Outputs that would overwrite the snapshot, or each other, are refused before anything runs.
std::optional<std::string> clashing_outputs(const Arguments& args) {
  // Returns the message for the first clash found, or nothing when the outputs may be written.
  std::vector<PictureRequest> pictures = pictures_of(args);
  for (const PictureRequest& p : pictures) {
    if (same_file(p.file, args.snapFile)) {
      return p.option + " " + terminal_text(p.file) +
             " names the snapshot being read; it would be overwritten";
    }
  }
  // Two pictures are the most there can be, so this one comparison covers every pair.
  if (pictures.size() == 2 && same_destination(pictures[0].file, pictures[1].file)) {
    return "--svg and --plot name the same file";
  }
  // A redirected standard output is opened by the shell and named by no option, so it needs a test
  // of its own.
  if (stdout_is(args.snapFile)) return "standard output is the snapshot being read";
  return export_clash(args);
}

// Returns nothing after a failed read, with the error already reported; the caller only has to
// choose the exit status.
std::optional<Snapshot> read_with_progress(const Arguments& args) {
  std::uint64_t bytes = 0;
  std::optional<Progress> progress;
  SnapshotOrError read = read_snapshot_file(
      args.snapFile,
      [&](std::uint64_t done) {
        // Made at the first call and not before, because `bytes` is 0 until the reader sets it
        // through the pointer below. A total that is still 0 turns the last argument off.
        if (!progress) progress.emplace("reading", bytes, Progress::terminal() && bytes > 0);
        progress->at(done);
      },
      &bytes);
  // Ends the progress display before an error is printed.
  progress.reset();
  if (auto* error = std::get_if<ReadError>(&read)) {
    std::cerr << "ringinspect: " << terminal_text(args.snapFile);
    if (error->line > 0) std::cerr << " line " << error->line;
    std::cerr << ": " << error->what << '\n';
    // In JSON mode a script still gets a document on standard output, not just the message.
    if (args.output == Output::json) write_json_error(std::cout, args.snapFile, *error);
    return std::nullopt;
  }
  // Moves the snapshot out of the variant, which spares a copy of all its particles.
  return std::move(std::get<Snapshot>(read));
}

// Draws every picture asked for; the outcome of each, for the JSON document.
std::vector<PictureOutcome> draw(const Arguments& args, const Snapshot& snap,
                                 const Diagnostics& d, bool announce) {
  std::vector<PictureOutcome> outcomes;
  for (const PictureRequest& p : pictures_of(args)) {
    PictureOutcome o{p.file, false, ""};
    // Tested for each picture, so each gets an outcome with its reason. One failure does not stop
    // the next picture.
    if (!d.finiteValues) {
      o.error = "the snapshot holds values that are not finite numbers or too large to draw";
      std::cerr << "ringinspect: no picture " << terminal_text(p.file) << ": " << o.error << '\n';
    } else if (std::optional<std::string> problem =
                   write_picture(p.file, p.format, snap, d, args.picture)) {
      o.error = *problem;
      std::cerr << "ringinspect: cannot write " << terminal_text(p.file) << ": " << *problem
                << " (nothing was left in its place)\n";
    } else {
      o.written = true;
      // Only the table output announces: in CSV or JSON mode this line would land in the middle of
      // the data on standard output.
      if (announce) std::cout << "picture: " << terminal_text(p.file) << '\n';
    }
    outcomes.push_back(o);
  }
  return outcomes;
}

// Refuses clashes, reads, diagnoses, writes the outputs, then settles the status. The clash test
// has to come first, before any output is opened.
int inspect_snapshot(const Arguments& args) {
  if (std::optional<std::string> clash = clashing_outputs(args)) {
    std::cerr << "ringinspect: " << *clash << '\n';
    return kUnreadable;
  }
  std::optional<Snapshot> snap = read_with_progress(args);
  if (!snap) return kUnreadable;

  ForceOptions options;
  options.progress = true;
  Diagnostics d = diagnose(*snap, options);
  int status = exit_status(d);

  std::vector<PictureOutcome> pictures;
  std::vector<ExportOutcome> exports;
  switch (args.output) {
    case Output::table:
      // The report is written and flushed before the slower drawing, so it can be read meanwhile
      // and stands before the picture messages.
      write_report(std::cout, *snap, d);
      std::cout.flush();
      pictures = draw(args, *snap, d, true);
      exports = export_all(args, *snap, d, true);
      break;
    case Output::csv:
      write_csv(std::cout, d);
      pictures = draw(args, *snap, d, false);
      exports = export_all(args, *snap, d, false);
      break;
    case Output::json:
      // Nothing is printed yet: the document lists the outcome of each picture and export and the
      // exit status, so it must wait for them.
      pictures = draw(args, *snap, d, false);
      exports = export_all(args, *snap, d, false);
      break;
  }
  // A failed output outranks the verdict: a snapshot out of balance (1) whose picture could not be
  // written ends with 2.
  for (const PictureOutcome& p : pictures) {
    if (!p.written) status = kUnreadable;
  }
  for (const ExportOutcome& e : exports) {
    if (!e.written) status = kUnreadable;
  }
  if (!pictures.empty()) release_picture_caches();
  if (args.output == Output::json) {
    write_json(std::cout, *snap, d, pictures, status, exports);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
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
  int status = kUnreadable;
  try {
    status = inspect_snapshot(args);
  } catch (const std::bad_alloc&) {
    // Memory may run out in reading, diagnosing or drawing. The snapshot has been freed by the
    // time this runs, as the stack is unwound before the handler.
    std::cerr << "ringinspect: " << terminal_text(args.snapFile)
              << ": not enough memory to check the snapshot\n";
    status = kUnreadable;
  }
  // Buffered output may fail only when it is flushed, on a full disk for instance, so the flush
  // comes before the test. A failure here replaces even a passing status.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "ringinspect: cannot write standard output\n";
    return kUnreadable;
  }
  return status;
}
