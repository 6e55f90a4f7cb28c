// The parameter file is read on the record layer exactly as ringinit reads it; the radii and
// phase files are looked at only when the options use them, in the folder of the parameter
// file, where ringinit would run.
#include "ringmodel/check.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

#include "cli/waiting_inputs.hpp"
#include "formats/files.hpp"
#include "inputs/circle_files.hpp"
#include "inputs/field_text.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/layout_warnings.hpp"
#include "ringmodel/new_command_line.hpp"
#include "ringmodel/value_warnings.hpp"

namespace ringmodel {

namespace {

// Six significant digits: 0.0123456789 becomes 0.0123457. In this format even a negative number
// with a three-digit exponent takes far fewer than 32 characters.
std::string margin_text(double margin) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", margin);
  return buf;
}

// Warnings about a circle file, on the record that selects it.
void circle_file_warnings(const inputs::CircleFile& f, int record, const char* what, std::int32_t circles,
                          std::vector<inputs::Warning>& out) {
  const std::string name = "the " + std::string(what) + " " + inputs::in_quotes(f.name);
  // Tested first and left at once: for a file that is not there, the failure and the values read
  // have nothing to add.
  if (!f.exists) {
    out.push_back(inputs::field_warning(
        record, name + " does not exist: ringinit creates it empty and ends with run-time error F6501"));
    return;
  }
  if (f.failure) {
    // Running out of records is told apart from a bad record. With 3 values read of 5, an end of
    // file reads "holds 3 of the 5 records", while another failure names record 4, the one after
    // the last good value.
    if (f.failure->number == recio::err::kEndOfFile) {
      out.push_back(inputs::field_warning(record, name + " is short: it holds " + std::to_string(f.values.size()) +
                                                      " of the " + std::to_string(circles) +
                                                      " records ringinit reads, and the run ends with " +
                                                      recio::report_line(*f.failure)));
    } else {
      out.push_back(inputs::field_warning(record, name + ": record " + std::to_string(f.values.size() + 1) +
                                                      " cannot be read, and the run ends with " +
                                                      recio::report_line(*f.failure)));
    }
  }
}

void radii_order_warnings(const inputs::CircleFile& f, std::vector<inputs::Warning>& out) {
  const std::vector<double>& R = f.values;
  for (std::size_t i = 0; i < R.size(); ++i) {
    // Written as a negated comparison, here and below, so that a NaN is caught too: it compares
    // false with everything.
    if (i == 0 && !(R[0] > 0.0)) {
      out.push_back(inputs::field_warning(formats::record::kRadFile, "the radii file " + inputs::in_quotes(f.name) +
                                                                         ": radius 1 is " + inputs::shortest(R[0]) +
                                                                         ", not positive"));
      return;
    }
    if (i > 0 && !(R[i] > R[i - 1])) {
      out.push_back(inputs::field_warning(
          formats::record::kRadFile, "the radii file " + inputs::in_quotes(f.name) + " is not increasing: radius " +
                                         std::to_string(i + 1) + " (" + inputs::shortest(R[i]) +
                                         ") is not larger than radius " + std::to_string(i) + " (" +
                                         inputs::shortest(R[i - 1]) + ")"));
      return;
    }
  }
}

}  // namespace

namespace {

// A label that runs on past column 59: its last characters stand in the field, where they are
// read as the value.
bool label_in_field(const formats::RecordReading& r) {
  const formats::ParameterRecord& rec = formats::parameter_record(r.number);
  // Columns count from 1 and the string from 0: a field starting at column 60 begins at index 59,
  // and index 58 is the last place of the label.
  const auto first = static_cast<std::size_t>(rec.first_column - 1);
  // These tests also guard the indexing below: the field must have a character before it and the
  // line must reach into it. Name records are left out because letters are proper values there.
  if (r.status <= 0 || first == 0 || r.line.size() <= first || rec.kind == formats::ValueKind::Name) return false;
  // isalpha is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast.
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const char before = r.line[first - 1];
  // The label has run on when it meets the field without a gap: no blank or tab just before the
  // field, and a letter in its first column.
  return before != ' ' && before != '\t' && letter(r.line[first]);
}

}  // namespace

std::string failure_text(const formats::RecordReading& r) {
  // An end of file has two causes, told apart by whether the line is there: a mark inside the
  // field, or a file with too few lines.
  if (r.status == recio::kEndOfFile) {
    return r.present ? "an end-of-file mark (code 26) in the field" : "the file has no line for this record";
  }
  const std::string read = "F" + std::to_string(r.status) + " " + recio::describe(r.status);
  // The plain error number would puzzle someone whose value looks right, so an overrunning label
  // is explained with its columns, and the error text is kept in brackets.
  if (label_in_field(r)) {
    const formats::ParameterRecord& rec = formats::parameter_record(r.number);
    return "the label runs past column " + std::to_string(rec.first_column - 1) + " into the field (" +
           inputs::columns_text(rec.first_column, rec.last_column) + "), which holds " + inputs::in_quotes(r.field) +
           ": ringinit reads that as the value and fails (" + read + "). Keep the label within columns 1-" +
           std::to_string(rec.first_column - 1);
  }
  return read;
}

std::string record_heading() {
  char line[128];
  // The widths match those of record_line: 4, 9, 5 for the column range, 16 for the field and 24
  // for the value before its unit. Change both together.
  std::snprintf(line, sizeof line, "%4s  %-9s %-5s  %-16s  %-24s%s", "rec", "variable", "cols", "field", "value", "unit");
  return line;
}

std::string record_line(const formats::RecordReading& r, const model::Parameters& par) {
  const formats::ParameterRecord& rec = formats::parameter_record(r.number);
  char head[64];
  // The variable's name is copied into a std::string because %s needs a terminating null; the
  // temporary lives until the call is over.
  std::snprintf(head, sizeof head, "%4d  %-9s %2d-%-2d  ", rec.number, std::string(rec.variable).c_str(),
                rec.first_column, rec.last_column);
  std::string field = r.present ? inputs::in_quotes(r.field) : "(no line)";
  // Pads but never cuts: a longer field is shown whole and moves the rest of its line.
  if (field.size() < 16) field.resize(16, ' ');
  std::string value = r.status == 0 ? inputs::value_text(rec, par) : "not read: " + failure_text(r);
  if (!rec.unit.empty() && r.status == 0) {
    // Keeps at least one blank before the unit: a value of 5 characters is widened to 24, one of
    // 30 to 31.
    value.resize(std::max<std::size_t>(value.size() + 1, 24), ' ');
    value += std::string(rec.unit);
  }
  return std::string(head) + field + "  " + value;
}

// Looks only at the list of warnings. Whether the records themselves could be read is a separate
// question, so check_parameter_file asks reading.ok() as well.
bool CheckReport::has_errors() const {
  return std::any_of(warnings.begin(), warnings.end(), [](const inputs::Warning& w) { return w.error; });
}

namespace {

// A blank name record that no argument fills: ringinit would ask for the name on the console.
void blank_name_warnings(const CheckReport& report, std::vector<inputs::Warning>& out) {
  // The advice names every blank that needs filling, not just the record at hand, so the command
  // can be typed as shown: with both names blank, each warning ends in "RADII SNAPSHOT", the order
  // in which the arguments are taken.
  const auto look = [&](const inputs::RunName& n, int record) {
    if (!n.used || !n.name.empty()) return;
    out.push_back(inputs::field_warning(
        record,
        "the name is blank and no argument of ringinit's command line gives it: "
        "ringinit would ask for it on the console. Give the names as ringinit takes "
        "them, after the file: ringmodel check " +
            report.file.string() + " " + (report.names.radii.used && report.names.radii.name.empty() ? "RADII " : "") +
            (report.names.snapshot.name.empty() ? "SNAPSHOT" : "")));
  };
  look(report.names.radii, formats::record::kRadFile);
  look(report.names.snapshot, formats::record::kSnapFile);
}

}  // namespace

// Reads the records, gathers warnings, reads the circle files the options use, then works out the
// outcome and status. A file that cannot be read returns early with unreadable set and no outcome,
// so callers must test unreadable before they use the outcome.
CheckReport check_parameter_file(const std::filesystem::path& file, const std::vector<std::string>& args,
                                 bool with_outcome) {
  CheckReport report;
  report.file = file;
  report.args = args;
  // The check never waits: not for its own output, a pipe or a terminal named as the file.
  if (const std::optional<std::string> why = cli::input_that_waits(file.string())) {
    report.unreadable = *why;
    report.status = kErrors;
    return report;
  }
  try {
    // No console: a name that reaches the record layer blank is an error here, never a prompt.
    recio::Io io(recio::IoOptions{-1, -1, -1, {}});
    report.reading = formats::read_parameter_file(io, report.par, file.string(), true);
  } catch (const recio::RunError& e) {
    report.unreadable = recio::describe(e.number) + " (F" + std::to_string(e.number) + ")";
    report.status = kErrors;
    return report;
  }

  // Layout remarks are gathered even when a record failed, for they may concern any line; the
  // checks further down need the values of all records.
  for (const formats::RecordReading& r : report.reading.records) {
    for (inputs::Warning& w : layout_warnings(r, report.par)) report.warnings.push_back(std::move(w));
  }

  // Left empty when a file is not used or not read; model_outcome is then given a null pointer in
  // its place.
  std::optional<inputs::CircleFile> phases, radii;
  std::string unread;  // an input file not read, for a read of it may wait
  if (report.reading.ok()) {
    report.names = inputs::run_names(report.par, args);
    for (inputs::Warning& w : inputs::unused_arguments(report.names)) report.warnings.push_back(std::move(w));
    // A bare file name has an empty parent path, which is turned into the current folder: "a.dat"
    // gives ".", "runs/a.dat" gives "runs".
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    for (inputs::Warning& w : value_warnings(report.par, folder, &report.names))
      report.warnings.push_back(std::move(w));
    blank_name_warnings(report, report.warnings);
    // A file a read would wait on is an error of its own (value_warnings), and is not read.
    const auto readable = [&](const std::string& name, const char* what) {
      if (!cli::input_that_waits((folder / name).string())) return true;
      unread = what;
      return false;
    };
    if (report.par.iPhsFile == 1 && readable(std::string(formats::kPhaseInputFile), "phase input file")) {
      phases = inputs::read_circle_file(folder, std::string(formats::kPhaseInputFile), report.par.nC);
      circle_file_warnings(*phases, formats::record::kIPhsFile, "phase input file", report.par.nC, report.warnings);
    }
    // The blank name is ruled out before readable() runs, because joining an empty name to the
    // folder would examine the folder itself.
    if (report.names.radii.used && !report.names.radii.name.empty() &&
        readable(report.names.radii.name, "radii file")) {
      radii = inputs::read_circle_file(folder, report.names.radii.name, report.par.nC);
      circle_file_warnings(*radii, formats::record::kRadFile, "radii file", report.par.nC, report.warnings);
      radii_order_warnings(*radii, report.warnings);
    }
  }

  // Each record's remarks together, in file order.
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const inputs::Warning& a, const inputs::Warning& b) { return a.record < b.record; });
  // The short way, taken by --get: the outcome stays empty and the balance is not computed.
  if (!with_outcome) {
    report.status = !report.reading.ok() || report.has_errors() ? kErrors
                    : report.warnings.empty()                 ? kClean
                                                              : kWarnings;
    return report;
  }
  // A large model takes a second or more: a person at a terminal is told what is going on.
  const double terms = static_cast<double>(report.par.nC) * report.par.nC * report.par.nQ;
  // The work grows as nC * nC * nQ: 1000 circles of 200 charges make 2e8 terms and get the note,
  // 100 circles of 100 make 1e6 and do not. Descriptor 2 is standard error, where the note goes,
  // so a redirected run stays quiet.
  if (report.reading.ok() && terms > 1e8 && ::isatty(2)) {
    std::cerr << "ringmodel check: computing the balance of " << inputs::count_of(report.par.nC, "circle", "circles")
              << " of " << inputs::count_of(report.par.nQ, "charge", "charges") << " ...\n";
  }
  // Without the contents of an input file the balance cannot be worked out, so the outcome is
  // given as unknown instead of being computed from part of the input.
  if (!unread.empty()) {
    report.outcome = Outcome{.kind = Outcome::Kind::Unknown, .text = "the " + unread + " is not read here"};
  } else {
    report.outcome = model_outcome(report.reading, report.par, phases ? &*phases : nullptr, radii ? &*radii : nullptr);
  }
  const Outcome::Kind kind = report.outcome->kind;
  // An unknown outcome is not an error in itself, but it cannot be clean either: without errors,
  // bound and no warnings gives kClean, bound with a warning gives kWarnings, and unknown gives
  // kWarnings even when the list is empty.
  if ((kind != Outcome::Kind::Bound && kind != Outcome::Kind::Unknown) || report.has_errors()) {
    report.status = kErrors;
  } else {
    report.status = report.warnings.empty() && kind == Outcome::Kind::Bound ? kClean : kWarnings;
  }
  return report;
}

// The unreadable case comes first because such a report has no outcome to dereference. For a
// readable file, the report must have been made with its outcome.
std::string outcome_text(const CheckReport& report) {
  if (report.unreadable) return "the parameter file cannot be read: " + *report.unreadable;
  const Outcome& o = *report.outcome;
  switch (o.kind) {
    case Outcome::Kind::ParameterFailure:
      return "ringinit stops at record " + std::to_string(o.record) + " and ends with *01";
    case Outcome::Kind::Bound:
      // Circle 0 stands for a model without circles, as real circles count from 1; there is then
      // no smallest margin to show.
      if (o.circle == 0) return "no circle (nC = " + std::to_string(report.par.nC) + "): the run writes the central body alone";
      return "every circle bound; smallest margin nZ - As = " + margin_text(o.margin) + " at circle " +
             std::to_string(o.circle);
    case Outcome::Kind::Unbound:
      return "circle " + std::to_string(o.circle) + " is not bound (nZ - As = " + margin_text(o.margin) +
             "): the run will end with *02";
    case Outcome::Kind::RunTimeError: return "the run will end with " + o.text;
    case Outcome::Kind::Refused: return o.text;
    case Outcome::Kind::Unknown: return "not known: " + o.text;
  }
  return {};
}

// Needs the same kind of report as outcome_text. The words are string literals, so the pointer
// stays valid after the report is gone.
const char* outcome_word(const CheckReport& report) {
  if (report.unreadable) return "unreadable";
  switch (report.outcome->kind) {
    case Outcome::Kind::Bound: return "bound";
    case Outcome::Kind::Unbound: return "unbound";
    case Outcome::Kind::ParameterFailure: return "parameter-failure";
    case Outcome::Kind::RunTimeError: return "run-time-error";
    case Outcome::Kind::Refused: return "refused";
    case Outcome::Kind::Unknown: return "unknown";
  }
  return "unknown";
}

// Tests for the outcome itself, so it can be called on any report; all but an unbound circle give
// an empty hint.
std::string outcome_hint(const CheckReport& report) {
  if (!report.outcome || report.outcome->kind != Outcome::Kind::Unbound) return {};
  const model::Parameters& par = report.par;
  // Radii read already keep their name; computed ones get a file of their own.
  std::string name = par.iRad == 1 ? report.names.radii.name : "";
  // The made-up name carries the counts: 5 circles of 10 charges give "ring5x10.rad". If large
  // counts push it past the width of a name record, the short fixed name is used.
  if (name.empty()) {
    name = "ring" + std::to_string(par.nC) + "x" + std::to_string(par.nQ) + ".rad";
    if (name.size() > model::kNameWidth) name = "ring.rad";
  }
  // The radii file lies beside the parameter file, where the run reads it.
  const std::filesystem::path radii = (report.file.parent_path() / name).lexically_normal();
  std::error_code ec;
  // --force is added only when a file of that name is already there. The error_code form of
  // exists() keeps a path that cannot be examined from throwing; it then counts as absent.
  std::string hint = "radii for which every circle is bound: ringmodel radii --circles " + std::to_string(par.nC) +
                     " --charges " + std::to_string(par.nQ) + " -o " + inputs::shell_word(radii.string()) +
                     (std::filesystem::exists(radii, ec) ? " --force" : "");
  // A run that computes its radii would not look at the new file, so a second command rewrites the
  // parameter file to read it. It is given the bare name, since the run looks for the radii beside
  // the parameter file.
  if (par.iRad != 1) {
    hint += "; then, for a run that reads them, " + new_command_line(par, name, report.file.string()) + " (writes " +
            report.file.string() + " anew with every other value as it is)";
  }
  return hint;
}

}  // namespace ringmodel
