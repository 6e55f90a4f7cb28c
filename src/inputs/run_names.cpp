/*
 * Settles which name each of the run's two files gets, then words the outcome for the user.
 * run_names hands the arguments out in order, and names_lines and unused_arguments work out each
 * argument's position again from the from_command flags, so all three must keep the radii file
 * before the snapshot. ringinit_command writes its words in that same order.
 */
#include "inputs/run_names.hpp"

#include <string_view>

#include "formats/parameters.hpp"
#include "inputs/field_text.hpp"
#include "recio/file_names.hpp"

namespace inputs {

// A record of blanks alone gives an empty string, which run_names takes as the sign to use an
// argument. Blanks inside a name stay.
std::string file_name(const model::Name12& name) {
  std::string_view text(name.data(), name.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// With iRad 1, both records blank and arguments a, b, c, the radii file gets a, the snapshot b,
// and c is unused. With another iRad the snapshot gets a, and radii.used stays false.
RunNames run_names(const model::Parameters& par, const std::vector<std::string>& args) {
  RunNames names;
  std::size_t next = 0;
  // A blank name takes the next argument; one that is blank itself leaves ringinit asking.
  const auto take = [&](RunName& n, const model::Name12& record, int number) {
    n.used = true;
    n.name = file_name(record);
    if (!n.name.empty()) return;
    if (next < args.size()) {
      n.from_command = true;
      // A blank argument is used up all the same: the next name takes the one after it.
      n.name = std::string(recio::trim_blanks(args[next++]));
    }
    // Keeps the first record without a name, so a later one does not replace it.
    if (n.name.empty() && names.asked == 0) names.asked = number;
  };
  if (par.iRad == 1) take(names.radii, par.radFile, formats::record::kRadFile);
  take(names.snapshot, par.snapFile, formats::record::kSnapFile);
  for (std::size_t i = next; i < args.size(); ++i) names.unused.push_back(args[i]);
  return names;
}

namespace {

std::string ordinal(std::size_t n) {
  // The % 100 tests keep 11, 12 and 13 on "th": 21 gives 21st, but 111 gives 111th.
  const char* suffix = n % 10 == 1 && n % 100 != 11   ? "st"
                       : n % 10 == 2 && n % 100 != 12 ? "nd"
                       : n % 10 == 3 && n % 100 != 13 ? "rd"
                                                      : "th";
  return std::to_string(n) + suffix;
}

}  // namespace

std::vector<std::string> names_lines(const RunNames& names) {
  std::vector<std::string> lines;
  std::size_t argument = 0;
  const auto said = [&](const RunName& n, const char* what, int record) {
    if (!n.from_command) return;
    ++argument;
    lines.push_back(in_quotes(n.name) + " (the " + ordinal(argument) + " argument) names the " + what + ": " +
                    formats::record_name(record) + " is blank");
  };
  said(names.radii, "radii file", formats::record::kRadFile);
  said(names.snapshot, "snapshot file", formats::record::kSnapFile);
  return lines;
}

std::vector<Warning> unused_arguments(const RunNames& names) {
  std::vector<Warning> warnings;
  // Unused arguments come after those taken: with both names from the command line, the first one
  // here is the 3rd.
  std::size_t argument = (names.radii.from_command ? 1 : 0) + (names.snapshot.from_command ? 1 : 0);
  for (const std::string& a : names.unused) {
    warnings.push_back(argument_warning(in_quotes(a) + " (the " + ordinal(++argument) +
                                        " argument) is not used: no blank name takes it, and ringinit passes over it "
                                        "without a word. Leave it out, or blank the record it was meant for"));
  }
  return warnings;
}

std::string shell_word(const std::string& word) {
  const bool plain =
      !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-") ==
                           std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // Single quotes cannot hold a single quote, so each one closes the quoting, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ringinit_command(const std::string& radii, const std::string& snapshot) {
  std::string command = "ringinit";
  for (const std::string* name : {&radii, &snapshot}) {
    if (!name->empty()) command += " " + shell_word(*name);
  }
  return command;
}

}  // namespace inputs
