// ringinspect SNAPFILE... [--svg OUT.svg] [--plot FILE] [--json | --csv] [--forecast [ORBITS]]:
// checks that a snapshot is consistent and that every circle of charges is in force balance,
// prints what it found as a table (or JSON, or CSV), when asked draws the system and forecasts
// how long its circles hold. Several snapshots are checked in turn; "-" reads standard input
// and, for a file written, writes standard output.
//
// Exit status: 0 consistent and balanced; 1 readable but inconsistent or out of balance;
// 2 the snapshot cannot be read (missing, malformed, truncated, too large for the memory), a
// wrong command line, a picture or standard output that cannot be written, or a forecast
// refused for a length or sampling it cannot take; of several snapshots, the worst. A forecast's verdict does
// not change the status. A standard output that goes away (a closed pipe) does not stop the
// work: the pictures are still drawn.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>

#include "cli/failure.hpp"
#include "cli/program.hpp"
#include "ringinspect/command_line.hpp"
#include "ringinspect/exit_status.hpp"
#include "ringinspect/forecast/request.hpp"
#include "ringinspect/same_file.hpp"
#include "ringinspect/snapshot_run.hpp"
#include "snapshot/text_form.hpp"

namespace {

using namespace ringinspect;

int usage_error(const std::string& message) {
  std::cerr << "ringinspect: " << snapshot::terminal_text(message) << '\n' << usage_line();
  return kUnreadable;
}

// A stream's lines with one more column: `header` after the first line (or, when
// `headerWritten` already, that line left out), `value` after every other. Several snapshots'
// CSV tables so make one table, each row naming its snapshot.
class LastColumn : public std::streambuf {
 public:
  LastColumn(std::ostream& out, std::string header, std::string value, bool headerWritten)
      : out_(out),
        header_(std::move(header)),
        value_(std::move(value)),
        dropFirst_(headerWritten) {}
  // Whether the first line (the header) has passed.
  bool passed_header() const { return !first_; }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
      if (!first_) {
        out_ << ',' << value_ << '\n';
      } else if (!dropFirst_) {
        out_ << ',' << header_ << '\n';
      }
      first_ = false;
    } else if (!(first_ && dropFirst_)) {
      out_.put(ch);
    }
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize i = 0; i < count; ++i) overflow(traits_type::to_int_type(text[i]));
    return count;
  }

 private:
  std::ostream& out_;
  std::string header_, value_;
  bool dropFirst_;
  bool first_ = true;
};

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

// Checks each snapshot in turn; the worst status. Of several: the table's reports one after
// the other and a line that counts them by status; the JSON documents as one array; the CSV
// tables as one, with the snapshot's name in a last column.
int inspect_all(const Arguments& args) {
  const bool several = args.snapFiles.size() > 1;
  std::ostream& table = args.toStandardOutput.empty() ? std::cout : std::cerr;
  std::size_t counts[3] = {0, 0, 0};
  bool headerWritten = false;
  int worst = kPasses;
  if (several && args.output == Output::json) std::cout << "[\n";
  for (std::size_t i = 0; i < args.snapFiles.size(); ++i) {
    const std::string& name = args.snapFiles[i];
    int status = kUnreadable;
    std::ostringstream document;
    LastColumn column(std::cout, "snapshot",
                      csv_field(name == kStandardStream ? shown_input(name) : name), headerWritten);
    std::ostream csv(&column);
    if (several && args.output == Output::table && i > 0) table << '\n';
    try {
      status = inspect_snapshot(args, name,
                                {table, several ? document : std::cout, several ? csv : std::cout});
    } catch (const std::bad_alloc&) {
      if (!several)
        throw cli::Error(cli::Failure::memory,
                         shown_input(name) + ": not enough memory to check the snapshot");
      cli::say_error(shown_input(name) + ": not enough memory to check the snapshot");
    }
    headerWritten = headerWritten || column.passed_header();
    if (several && args.output == Output::json) {
      std::string text = document.str();
      while (!text.empty() && text.back() == '\n') text.pop_back();
      if (!text.empty()) std::cout << (i > 0 ? ",\n" : "") << text;
    }
    ++counts[std::clamp(status, 0, 2)];
    worst = std::max(worst, status);
  }
  if (several && args.output == Output::json) std::cout << "\n]\n";
  if (several && args.output == Output::table) {
    table << "\nsnapshots: " << args.snapFiles.size() << " checked: " << counts[kPasses] << ' '
          << exit_meaning(kPasses) << ", " << counts[kFails] << " inconsistent or out of balance, "
          << counts[kUnreadable] << " unreadable or not done; exit status " << worst
          << " (the worst)\n";
  }
  return worst;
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
  return cli::run_work(status_of, [&] { return inspect_all(args); });
}
