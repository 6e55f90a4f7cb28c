// ringinit_manuals OUTDIR: writes the manual pages of the three programs (OUTDIR/man1/*.1) and
// the bash completion of ringinspect and ringmodel (OUTDIR/bash-completion/*), from the option
// tables their help is made of. Built and run by the target `man`, which `make install` runs.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/manual.hpp"
#include "ringinspect/command_line.hpp"
#include "ringinspect/exit_status.hpp"
#include "ringmodel/commands.hpp"
#include "ringmodel/exit_status.hpp"

namespace {

// Shared by the three pages as it stands; the ringinit page appends a sentence of its own.
const char* const kSeeAlso =
    "ringinit(1), ringinspect(1), ringmodel(1). The documentation, installed in share/doc/ringinit: "
    "README.md, docs/ringinspect.md, docs/ringmodel.md, docs/forecast.md, docs/lammps.md, docs/errors.md.";

// Leaves options, groups and commands empty, since the program's arguments are only file names;
// main() likewise writes no bash completion for it. The file names, record numbers and exit
// statuses below are plain text held here, so a change to them in ringinit has to be repeated by
// hand.
cli::Manual ringinit_manual() {
  cli::Manual m;
  m.name = "ringinit";
  m.summary = "the starting state of a nucleus with circles of charges, as a snapshot";
  m.synopsis = {"ringinit [NAME...]", "ringinit --help | --version"};
  m.description =
      "ringinit builds the starting state of a Coulomb many-body system: a central nucleus with nC concentric "
      "circles of nQ electrons each, every circle turning at the angular velocity at which the net Coulomb pull "
      "on its charges supplies exactly the centripetal force, and writes it as a snapshot for a time-integration "
      "program, in dimensionless units.\n\n"
      "It is a batch program: run it in a folder that holds its parameter file, KoVaLmp2.dat. It takes no "
      "options: its arguments are only names for the files whose names the parameter file leaves blank (the "
      "radii file, the snapshot), in the order the run opens them.";
  // The files are given in this text by the record that names or switches them: with iPhsFile at 1
  // the phases are read from KoVaCfi0.dat, otherwise they are written to KoVaCfi1.dat.
  m.sections = {
      {"FILES",
       "All in the current folder.\n\n"
       "  KoVaLmp2.dat: the parameter file, 21 fixed-column records (read)\n"
       "  the radii file named in record 14, when record 13 (iRad) is 1 (read)\n"
       "  KoVaCfi0.dat: the start phases, when record 16 (iPhsFile) is 1 (read)\n"
       "  KoVaCfi1.dat: the start phases, otherwise (written)\n"
       "  ErKoLmVa.dat: the report (written)\n"
       "  the snapshot named in record 20 (written)"},
      {"EXIT STATUS",
       "0 when the run ends normally, with the snapshot written, and also after *01 (a parameter record could "
       "not be read) and *02 (a circle is not bound), which the console and ErKoLmVa.dat report; 1 after a "
       "run-time error or refused counts; 130, 143 or 129 after Ctrl-C, SIGTERM or SIGHUP."},
      {"SEE ALSO", std::string(kSeeAlso) + " ringmodel(1) writes and checks parameter files."},
  };
  return m;
}

// Takes its option rows from ringinspect's own table, so an option added there reaches both the
// page and the completion. The synopsis and description are written out here and need a change of
// their own.
cli::Manual ringinspect_manual() {
  cli::Manual m;
  m.name = "ringinspect";
  m.summary = "check, draw, forecast and export a snapshot";
  m.synopsis = {"ringinspect SNAPFILE... [--svg OUT.svg] [--plot FILE] [picture options]",
                "            [--export lammps DIR [--step DT]] [--export xyz FILE] [--json | --csv]",
                "            [--forecast [ORBITS] | --until T] [forecast options]", "ringinspect --help | --version"};
  m.description =
      "ringinspect reads a snapshot in ringinit's layout and checks it: its totals against its header, the "
      "energies, and the force balance of every circle of charges and of the central body; it prints a table of "
      "what it found, in the snapshot's units and in physical ones. When asked it draws the system (SVG, PNG, "
      "PDF), integrates it to forecast how long its circles hold, and exports it for LAMMPS and as extended XYZ. "
      "Several snapshots are checked in turn; - reads the snapshot from standard input, and a file named - goes "
      "to standard output.";
  m.options = ringinspect::option_rows();
  // Each pair sets a group key beside the heading for it: the empty key goes with OPTIONS,
  // "forecast" with FORECAST OPTIONS. Rows under a new key in the option table would need a pair
  // here as well.
  m.groups = {{"", "OPTIONS"}, {"forecast", "FORECAST OPTIONS"}};
  // The meanings come from ringinspect, but the digits 0, 1 and 2 are typed here and must agree
  // with the values of kPasses, kFails and kUnreadable. Starting from a std::string makes each + a
  // joining of text.
  m.sections = {
      {"EXIT STATUS", std::string("0 ") + ringinspect::exit_meaning(ringinspect::kPasses) + "; 1 " +
                          ringinspect::exit_meaning(ringinspect::kFails) + "; 2 " +
                          ringinspect::exit_meaning(ringinspect::kUnreadable) +
                          ", or a forecast refused for a length or sampling it cannot take; of several snapshots, the worst. A "
                          "forecast's verdict does not change the status."},
      {"SEE ALSO", kSeeAlso},
  };
  return m;
}

// Differs from the other two pages in being built from commands: each one brings its own
// description from ringmodel, in place of a single option table for the whole program.
cli::Manual ringmodel_manual() {
  cli::Manual m;
  m.name = "ringmodel";
  m.summary = "parameter files for ringinit, radii that bind every circle, whole runs, ring models, designs that last";
  m.synopsis = {"ringmodel new [options] [-o FILE] [--force]",
                "ringmodel check [FILE] [--json] [names]",
                "ringmodel radii --circles N --charges Q [options]",
                "ringmodel run [DIR] [--strict] [--forecast [ORBITS]] [names]",
                "ringmodel build [options | --model FILE] [--snapshot NAME] [--force] [--json]",
                "ringmodel design --circles N --charges Q [options] [-o FILE] [--force] [--json]",
                "ringmodel --help | --version",
                "ringmodel COMMAND --help"};
  m.description =
      "ringmodel is the companion of ringinit for building models: it writes parameter files, checks them "
      "as ringinit reads them, designs radii for which every circle is bound, runs a model end to end, "
      "builds ring models of circles of their own counts into snapshots, and designs models that last: radii and "
      "start phases for the longest time until the first circle breaks up.";
  // The order matches the synopsis above: new, check, radii, run, build, design. A new command has
  // to be added in both places. design_command takes an argument, which is left empty since
  // nothing is being designed here.
  m.commands = {ringmodel::new_command(), ringmodel::check_command(), ringmodel::radii_command(),
                ringmodel::run_command(), ringmodel::build_command(), ringmodel::design_command({})};
  m.sections = {{"EXIT STATUS", std::string(ringmodel::kStatusHelp)}, {"SEE ALSO", kSeeAlso}};
  return m;
}

// Replaces whatever the file held before. Returns false after naming the path on the error stream,
// and leaves it to the caller whether to go on.
bool write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closed before the test because the last buffered bytes are written only now, so a full disk
  // may not show until this point. A failed open also leaves the stream in a failed state, so the
  // one test below covers opening, writing and closing.
  out.close();
  if (!out) std::cerr << "ringinit_manuals: cannot write " << path.string() << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call ends with 2, before anything is created; a file that could not be written ends
  // with 1.
  if (argc != 2) {
    std::cerr << "usage: ringinit_manuals OUTDIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Makes missing parent folders too and accepts ones that already exist, so the program can be
  // run again over its own output. A failure throws, before any page has been written.
  std::filesystem::create_directories(out / "man1");
  std::filesystem::create_directories(out / "bash-completion");
  bool ok = true;
  for (const cli::Manual& m : {ringinit_manual(), ringinspect_manual(), ringmodel_manual()}) {
    // write() stands to the left of && so that it runs even when an earlier file failed. With `ok
    // && write(...)` the first failure would skip all the rest; this way every failure is reported
    // in one run.
    ok = write(out / "man1" / (m.name + ".1"), cli::man_page(m)) && ok;
    // With ringinit left out, a full run writes five files: three manual pages and two
    // completions. The completion file bears the bare name of its program.
    if (m.name != "ringinit") ok = write(out / "bash-completion" / m.name, cli::bash_completion(m)) && ok;
  }
  return ok ? 0 : 1;
}
