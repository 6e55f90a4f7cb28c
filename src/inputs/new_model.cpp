// The model of `ringmodel new`'s options: each value converted from its text and checked, the
// counts' consequences (nA, the snapshot's name) filled in, and the lines read back as ringinit
// reads them.
#include "inputs/new_model.hpp"

#include <algorithm>
#include <limits>

#include "cli/failure.hpp"
#include "inputs/field_text.hpp"
#include "inputs/parameter_lines.hpp"
#include "recio/status.hpp"

namespace inputs {

namespace {

namespace record = formats::record;

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();

// A name for record 14 or 20: as it stands when it fits its field; a longer one leaves the
// record blank, for ringinit's command line. Control characters are refused: the parameter file
// could not hold a line end, and no listing shows the others.
struct GivenName {
  model::Name12 field;
  std::string on_command_line;  // the name ringinit's command line must give; empty when none
};

GivenName given_name(int number, const std::string& option, const std::string& text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      throw cli::Error(cli::Failure::usage, option + ": the name " + in_quotes(text) +
                                                " holds a control character; use visible characters only");
    }
  }
  if (text.size() > model::kNameWidth) return {name_value(number, ""), text};
  return {name_value(number, text), {}};
}

// Reads the lines back as ringinit will and names the first record that would not give the
// value meant; an empty text when every record does.
std::string read_back_difference(const std::vector<std::string>& lines, const model::Parameters& meant) {
  std::size_t next = 0;
  const formats::RecordSource source = [&](std::string& line) {
    if (next >= lines.size()) return recio::err::kEndOfFile;
    line = lines[next++];
    return 0;
  };
  model::Parameters read;
  const formats::ParameterReading reading = formats::read_parameter_records(source, read);
  if (!reading.ok()) return "record " + std::to_string(reading.record) + " cannot be read back";
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    const bool same = rec.integer ? read.*rec.integer == meant.*rec.integer
                      : rec.real  ? read.*rec.real == meant.*rec.real
                                  : read.*rec.name == meant.*rec.name;
    if (!same) return "record " + std::to_string(rec.number) + " reads back another value";
  }
  return {};
}

}  // namespace

std::int32_t default_nucleons(std::int32_t nC, std::int32_t nQ) {
  const std::int64_t most = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min<std::int64_t>(2 * static_cast<std::int64_t>(nC) * nQ, most));
}

std::string default_snapshot(std::int32_t nC, std::int32_t nQ) {
  const std::string name = "ring" + std::to_string(nC) + "x" + std::to_string(nQ) + ".snap";
  return name.size() > model::kNameWidth ? "ring.snap" : name;
}

NewModel new_model(const ModelOptions& o) {
  NewModel m;
  ModelValues values = model_values(o, true);
  m.par = values.par;
  m.notes = std::move(values.notes);
  model::Parameters& p = m.par;
  const std::int64_t nZ = static_cast<std::int64_t>(p.nC) * p.nQ;
  if (nZ + 1 > kLargestCount) {
    throw cli::Error(cli::Failure::usage, o.spelled("--circles") + " " + o.text[record::kNC] + " " +
                                              o.spelled("--charges") + " " + o.text[record::kNQ] + ": " +
                                              std::to_string(nZ + 1) +
                                              " particles are more than a 32-bit count can number");
  }
  if (o.text[record::kNA].empty()) p.nA = default_nucleons(p.nC, p.nQ);
  p.iRad = o.radii_given ? 1 : 0;
  if (o.radii_given) {
    GivenName radii = given_name(record::kRadFile, o.spelled("--radii"), o.text[record::kRadFile]);
    p.radFile = radii.field;
    m.radii_argument = radii.on_command_line;
    if (o.text[record::kRadFile].empty()) {
      m.notes.push_back(o.spelled("--radii") +
                        " \"\": the radii are read from a file, whose name record 14 leaves to ringinit's "
                        "command line");
    }
  }
  p.iPhs = o.phases == "zero" ? 1 : 0;
  p.iPhsFile = o.phases == "file" ? 1 : 0;
  const std::string snapshot = o.snapshot_given ? o.text[record::kSnapFile] : default_snapshot(p.nC, p.nQ);
  GivenName snap = given_name(record::kSnapFile, o.spelled("--snapshot"), snapshot);
  p.snapFile = snap.field;
  m.snapshot_argument = snap.on_command_line;
  return m;
}

std::vector<std::string> new_model_lines(const NewModel& m, const ModelOptions& o) {
  std::vector<std::string> lines;
  try {
    lines = parameter_lines(m.par);
  } catch (const FieldProblem& e) {
    throw cli::Error(cli::Failure::usage, o.spelled(formats::parameter_record(e.record).option) + ": " + e.what());
  }
  if (const std::string difference = read_back_difference(lines, m.par); !difference.empty()) {
    throw cli::Error(cli::Failure::output, "internal error: " + difference + "; nothing written");
  }
  return lines;
}

}  // namespace inputs
