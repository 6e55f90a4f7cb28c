// `ringmodel check [FILE] [--json]`: the table of records, the warnings and the outcome, for a
// person on standard output, or as one JSON object for a script.
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ringmodel/check.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"
#include "ringmodel/field_text.hpp"

namespace ringmodel {

namespace {

struct CheckOptions {
  std::string file = "KoVaLmp2.dat";
  bool json = false;
};

const char* outcome_word(const CheckReport& r) {
  if (r.unreadable) return "unreadable";
  if (!r.reading.ok()) return "parameter-failure";
  switch (r.outcome->kind) {
    case Outcome::Kind::Bound: return "bound";
    case Outcome::Kind::Unbound: return "unbound";
    case Outcome::Kind::RunTimeError: return "run-time-error";
    case Outcome::Kind::Refused: return "refused";
    case Outcome::Kind::Unknown: return "unknown";
  }
  return "unknown";
}

void print_text(const CheckReport& r) {
  std::cout << "ringmodel check: " << r.file.string() << "\n";
  if (!r.unreadable) {
    std::cout << record_heading() << "\n";
    for (const run::RecordReading& rec : r.reading.records) std::cout << record_line(rec, r.par) << "\n";
  }
  for (const run::RecordReading& rec : r.reading.records) {
    if (rec.status == 0 || (!rec.present && rec.number != r.reading.record)) continue;
    std::string text = failure_text(rec);
    if (rec.number == r.reading.record) text += ": ringinit stops reading here and ends with *01";
    std::cout << "error: " << describe(field_warning(rec.number, text)) << "\n";
  }
  for (const Warning& w : r.warnings) std::cout << "warning: " << describe(w) << "\n";
  std::cout << "outcome: " << outcome_text(r) << "\n";
  if (const std::string hint = outcome_hint(r); !hint.empty()) std::cout << "hint: " << hint << "\n";
}

void print_json(const CheckReport& r) {
  nlohmann::json out;
  out["file"] = r.file.string();
  out["records"] = nlohmann::json::array();
  for (const run::RecordReading& rec : r.reading.records) {
    const run::ParameterRecord& def = run::parameter_records().at(static_cast<std::size_t>(rec.number - 1));
    nlohmann::json j = {{"record", rec.number},
                        {"variable", def.variable},
                        {"columns", {def.first_column, def.last_column}},
                        {"field", rec.present ? nlohmann::json(visible(rec.field)) : nlohmann::json()},
                        {"unit", def.unit},
                        {"status", rec.status}};
    if (rec.status == 0) {
      switch (def.kind) {
        case run::ValueKind::Integer: j["value"] = r.par.*def.integer; break;
        case run::ValueKind::Real: j["value"] = r.par.*def.real; break;
        case run::ValueKind::Name: j["value"] = visible(std::string_view((r.par.*def.name).data(), 12)); break;
      }
    } else {
      j["error"] = failure_text(rec);
    }
    out["records"].push_back(j);
  }
  out["warnings"] = nlohmann::json::array();
  for (const Warning& w : r.warnings) {
    out["warnings"].push_back({{"record", w.record}, {"columns", {w.first_column, w.last_column}}, {"text", w.text}});
  }
  nlohmann::json outcome = {{"result", outcome_word(r)}, {"text", outcome_text(r)}};
  if (r.outcome && (r.outcome->kind == Outcome::Kind::Bound || r.outcome->kind == Outcome::Kind::Unbound) &&
      r.outcome->circle > 0) {
    outcome["circle"] = r.outcome->circle;
    outcome["margin"] = r.outcome->margin;
    outcome["radius"] = r.outcome->radius;
  }
  if (!r.reading.ok() && !r.unreadable) outcome["record"] = r.reading.record;
  out["outcome"] = outcome;
  out["status"] = r.status;
  std::cout << out.dump(2) << "\n";
}

}  // namespace

void add_check_command(CLI::App& app) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand(
      "check", "read a parameter file exactly as ringinit reads it, warn about slips, and tell how a run will end");
  check->add_option("FILE", options->file, "the parameter file (default KoVaLmp2.dat); its radii and phase files are looked for beside it")
      ->capture_default_str();
  check->add_flag("--json", options->json, "print one JSON object: records, warnings, outcome and status");
  check->footer(
      "Prints one line per record (number, variable, columns, the field as found, the value read,\n"
      "unit), then warnings naming the record and the column, then the outcome, computed in memory\n"
      "with ringinit's own model code; no file is written or created.\n"
      "Exit status: 0 clean; 1 warnings; 2 the file cannot be read, or the run will not give a\n"
      "snapshot (*01, a circle not bound (*02), a run-time error, refused counts).");
  check->callback([options] {
    const CheckReport report = check_parameter_file(options->file);
    if (options->json) {
      print_json(report);
    } else if (report.unreadable) {
      std::cerr << "ringmodel check: " << options->file << ": " << *report.unreadable << "\n";
    } else {
      print_text(report);
    }
    end_command(report.status);
  });
}

}  // namespace ringmodel
