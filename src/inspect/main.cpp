// ringinspect SNAPFILE [--svg OUT.svg]: checks that a snapshot is consistent and that every
// circle of charges is in force balance, prints a table of what it found and, when asked,
// draws the system.
//
// Exit status: 0 consistent and balanced; 1 readable but inconsistent or out of balance;
// 2 the snapshot cannot be read (missing, malformed, truncated), a wrong command line, or the
// picture cannot be written.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>

#include "inspect/diagnostics.hpp"
#include "inspect/report.hpp"
#include "inspect/snapshot_reader.hpp"
#include "inspect/svg.hpp"

namespace {

constexpr int kPasses = 0;
constexpr int kFails = 1;
constexpr int kUnreadable = 2;

constexpr std::string_view kUsage =
    "usage: ringinspect SNAPFILE [--svg OUT.svg]\n"
    "  Checks a snapshot: totals against its header, energies, and the force balance of\n"
    "  every circle of charges. With --svg, also draws the system into OUT.svg.\n"
    "  Exit status: 0 consistent and balanced, 1 inconsistent or out of balance,\n"
    "  2 unreadable snapshot, wrong command line or picture not written.\n";

struct Arguments {
  std::string snapFile;
  std::string svgFile;
};

bool parse_arguments(int argc, char** argv, Arguments& args, bool& help) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "-h" || a == "--help") {
      help = true;
      return true;
    }
    if (a == "--svg") {
      if (i + 1 >= argc || !args.svgFile.empty()) return false;
      args.svgFile = argv[++i];
    } else if (a.substr(0, 6) == "--svg=") {
      if (!args.svgFile.empty() || a.size() == 6) return false;
      args.svgFile = std::string(a.substr(6));
    } else if (a.size() > 1 && a[0] == '-') {
      return false;
    } else {
      if (!args.snapFile.empty()) return false;
      args.snapFile = std::string(a);
    }
  }
  return !args.snapFile.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  bool help = false;
  if (!parse_arguments(argc, argv, args, help)) {
    std::cerr << kUsage;
    return kUnreadable;
  }
  if (help) {
    std::cout << kUsage;
    return kPasses;
  }

  inspect::SnapshotOrError read = inspect::read_snapshot_file(args.snapFile);
  if (const auto* error = std::get_if<inspect::ReadError>(&read)) {
    std::cerr << "ringinspect: " << args.snapFile;
    if (error->line > 0) std::cerr << " line " << error->line;
    std::cerr << ": " << error->what << '\n';
    return kUnreadable;
  }
  const inspect::Snapshot& snap = std::get<inspect::Snapshot>(read);
  inspect::Diagnostics diagnostics = inspect::diagnose(snap);
  inspect::write_report(std::cout, snap, diagnostics);

  if (!args.svgFile.empty()) {
    if (!diagnostics.finiteValues) {
      std::cerr << "ringinspect: no picture: the snapshot holds values that are not numbers\n";
      return kUnreadable;
    }
    std::ofstream svg(args.svgFile, std::ios::binary);
    if (svg) inspect::write_svg(svg, snap, diagnostics);
    if (!svg || !svg.flush()) {
      std::cerr << "ringinspect: cannot write " << args.svgFile << '\n';
      return kUnreadable;
    }
    std::cout << "picture: " << args.svgFile << '\n';
  }
  return inspect::passes(diagnostics) ? kPasses : kFails;
}
