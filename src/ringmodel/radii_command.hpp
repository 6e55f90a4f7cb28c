#pragma once
// The `radii` command: designs radii for which every circle is bound.
#include <CLI/CLI.hpp>

namespace ringmodel { void add_radii_command(CLI::App& app); }
