#include "ringinspect/outputs.hpp"

#include <algorithm>

#include "inspect/exports.hpp"
#include "ringinspect/export_run.hpp"
#include "ringinspect/same_file.hpp"
#include "snapshot/text_form.hpp"

namespace ringinspect {

namespace {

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

}  // namespace

std::vector<PictureRequest> pictures_of(const Arguments& args) {
  std::vector<PictureRequest> pictures;
  if (args.svg) pictures.push_back(*args.svg);
  if (args.plot) pictures.push_back(*args.plot);
  return pictures;
}

std::optional<std::string> clashing_outputs(const Arguments& args, const std::string& snapFile) {
  std::vector<NamedOutput> named;
  for (const PictureRequest& p : pictures_of(args)) named.push_back({p.option, p.file});
  if (args.forecast && !args.forecast->plot.empty())
    named.push_back({"--forecast-plot", args.forecast->plot});
  if (args.forecast && !args.forecast->trajectory.empty()) named.push_back({"--trajectory", args.forecast->trajectory});
  if (args.forecast && !args.forecast->endState.empty()) named.push_back({"--end-state", args.forecast->endState});
  for (const NamedOutput& p : named) {
    if (lands_on(p.file, snapFile)) {
      return p.option + " " + snapshot::terminal_text(p.file) +
             " names the snapshot being read; it would be overwritten";
    }
  }
  if (stdout_is(snapFile)) return "standard output is the snapshot being read";
  if (std::optional<std::string> clash = export_clash(args.exports, snapFile)) return clash;
  std::vector<NamedOutput> outputs = outputs_of(args);
  std::erase_if(outputs, [](const NamedOutput& o) { return o.file == kStandardStream; });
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

}  // namespace ringinspect
