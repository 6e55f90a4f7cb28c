#pragma once
// `ringmodel radii`: designs circle radii that ringinit binds and writes them as a radii file.
//
//   ringmodel radii --circles N --charges Q [--margin M] [--phases alternate|zero]
//                   [-o FILE [--force]] [--json]
//
// Without -o the radii file goes to standard output and the table of circles to standard
// error; with -o the file is written there (an existing file only with --force) and the table
// goes to standard output, or with --json a JSON report instead of the table.
//
// Exit status: 0 the radii are designed, checked with ringinit's own coefficient code and
// written; 2 an impossible design (said plainly, with the largest count that works), an output
// file that exists or cannot be written.
//
// For the main program: the subcommand's callback returns normally on success and throws
// CLI::RuntimeError(2) after printing its own message on failure; a bad option value is a
// CLI::ParseError of CLI11 naming the option and the value. Parse with
//   try { app.parse(argc, argv); } catch (const CLI::ParseError& e) { return app.exit(e); }
// which prints nothing more for the RuntimeError and returns its status; map CLI11's own
// status of a ParseError (106 and up for a bad value) to 2 if every error should give 2.
#include <CLI/CLI.hpp>

namespace ringmodel {

void add_radii_command(CLI::App& app);

}  // namespace ringmodel
