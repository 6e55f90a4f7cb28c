/*
 * Turns the end of a ringinspect process into an Inspection, ruling out failures before reading
 * any findings. A signal, a missing report and a report marked unreadable each return early with
 * `why` set and `check` untouched. Past those, the report fills the lines, check and forecast.
 */
#include "ringmodel/inspection.hpp"

#include <cstdio>
#include <optional>

#include "ringmodel/json_output.hpp"

namespace ringmodel {

Inspection inspection_of(const cli::ChildEnd& inspected) {
  Inspection seen;
  if (inspected.signal != 0) {
    seen.why = "ringinspect was ended by " + cli::signal_name(inspected.signal);
    return seen;
  }
  // Output that was cut short counts as no report, so a partial one is not parsed.
  const std::optional<InspectorReport> report =
      inspected.output_cut ? std::nullopt : inspector_report(inspected.output);
  if (!report) {
    seen.why = "ringinspect gave no report (exit status " + std::to_string(inspected.exit_status) + ")";
    return seen;
  }
  // Set before the readable test, so the verdict is kept beside `why`.
  seen.verdict = report->verdict;
  if (!report->readable) {
    seen.why = report->error.empty() ? "ringinspect cannot read it" : "ringinspect: " + report->error;
    return seen;
  }
  char residual[64];
  std::snprintf(residual, sizeof residual, "; largest residual %.3g", report->largestResidual);
  seen.lines.push_back("ringinspect: " + report->verdict + residual +
                       (report->worstCircle > 0 ? " (circle " + std::to_string(report->worstCircle) + ")" : ""));
  for (const std::string& p : report->problems) seen.lines.push_back("ringinspect: problem: " + p);
  for (const std::string& w : report->warnings) seen.lines.push_back("ringinspect: warning: " + w);
  // Follows the report's own pass flag, not the exit status: 0 or 6.
  seen.check = report->passes ? kClean : kRunUnbalanced;
  if (!report->forecast.empty()) seen.forecast = "; " + report->forecast;
  return seen;
}

}  // namespace ringmodel
