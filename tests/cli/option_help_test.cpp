// The help of a program without commands made from its option table: each section's options as
// their synopsis and help, aligned at a column, and rows that are only a further form of an
// option in the help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/option_help.hpp"
#include "support/program_run.hpp"

namespace option_help_test {

TEST(OptionHelp, EachOptionOfASectionAlignedAtItsColumn) {
  std::string file, out, mode;
  bool quiet = false;
  const std::vector<cli::Option> table = {
      {.names = "FILE", .text = &file},  // named in the usage line, not in the list
      {.names = "-o,--output", .help = "write OUT\nin place", .text = &out, .synopsis = "-o OUT"},
      {.names = "--mode", .help = "the mode", .text = &mode, .synopsis = "--mode fast|careful|slow"},
      {.names = "--mode", .help = "the other form", .synopsis = "--mode auto", .help_only = true},
      {.names = "-q,--quiet", .help = "say less", .flag = &quiet},
      {.names = "--later", .help = "in the other section", .flag = &quiet, .group = "more"},
  };
  // "  -q, --quiet" fills 13 of the 14 columns: one blank is too few, so its help too starts
  // on the next line.
  EXPECT_EQ(cli::option_lines(table, "", 14),
            "  -o OUT      write OUT\n"
            "              in place\n"
            "  --mode fast|careful|slow\n"
            "              the mode\n"
            "  --mode auto\n"
            "              the other form\n"
            "  -q, --quiet\n"
            "              say less\n");
  EXPECT_EQ(cli::option_lines(table, "more", 12), "  --later   in the other section\n");
}

TEST(OptionHelp, ARowOfTheHelpAloneIsNoOptionOfTheParser) {
  std::string mode;
  const std::vector<cli::Option> table = {
      {.names = "--mode", .help = "the mode", .text = &mode},
      {.names = "--auto", .help = "a form the help shows", .help_only = true},
  };
  std::vector<std::string> words = test_support::words("prog --mode fast --auto");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  const cli::Parsed parsed = cli::parse_options(table, static_cast<int>(argv.size()), argv.data());
  EXPECT_NE(parsed.error, "") << "--auto is no option to parse";
  words = test_support::words("prog --mode fast");
  argv.clear();
  for (std::string& w : words) argv.push_back(w.data());
  EXPECT_EQ(cli::parse_options(table, static_cast<int>(argv.size()), argv.data()).error, "");
  EXPECT_EQ(mode, "fast");
}

}  // namespace option_help_test
