// ringmodel's command line: its version, help for every command with the exit statuses, and
// status 2 with the option and the value named for a wrong one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ringmodel/companion.hpp"

namespace {

using companion::has;
using test_support::RunFolder;

TEST(Cli, VersionAndHelp) {
  RunFolder dir;
  const test_support::Outcome version = companion::ringmodel(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("ringmodel ") + RINGINIT_VERSION + "\n");
  for (const char* command : {"", "new ", "check ", "radii ", "run "}) {
    SCOPED_TRACE(command);
    const test_support::Outcome help = companion::ringmodel(dir, test_support::words(std::string(command) + "--help"));
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(has(help.out, "Usage: ringmodel")) << help.out;
    if (std::string(command) != "radii ") {
      EXPECT_TRUE(has(help.out, "Exit status: 0 ")) << help.out;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// An option's entry in a command's help: from its name and value to the next option.
std::string entry(const std::string& help, const std::string& option) {
  std::size_t at = help.find("\n  " + option);
  for (; at != std::string::npos; at = help.find("\n  " + option, at + 1)) {
    const std::size_t next = at + 3 + option.size();
    const char after = next < help.size() ? help[next] : '\n';
    if (after == ' ' || after == '\n') break;  // the help on the same line, or on the next
  }
  if (at == std::string::npos) return {};
  const std::size_t end = std::min(help.find("\n  -", at + 1), help.find("\n\n", at + 1));
  return help.substr(at + 1, end - at - 1);
}

// new, design and build take their model's values from one table of options, and each
// command's help says what an option means there: new's nucleus holds nZ = nC*nQ protons,
// design's and build's that of --nucleus-charge; build and design take a count per circle, and
// build a radii rule and a snapshot of any name.
TEST(Cli, TheModelOptionsSayWhatTheyMeanInEachCommand) {
  RunFolder dir;
  struct Row {
    const char* command;
    const char* option;  // as the help shows it, with its value and default
    const char* says;
    const char* never;
  };
  const Row rows[] = {
      {"new", "--nucleons A", "of which nZ = nC*nQ are protons", "--nucleus-charge"},
      {"build", "--nucleons A", "of which --nucleus-charge are protons", "nC*nQ"},
      {"design", "--nucleons A", "of which --nucleus-charge are protons", "nC*nQ"},
      {"new", "--charges Q=3", "number of charges on each circle nQ", "count per circle"},
      {"build", "--charges Q[,Q...]=3", "or a count per circle from the innermost out", "nQ"},
      {"design", "--circles N=2", "may be left out when --charges gives a count per circle", "nC*nQ"},
      {"new", "--radii FILE", "radii file that ringinit reads", "bohr"},
      {"build", "--radii LIST|FILE|computed|bohr|design", "a radii file of records", "ringinit reads"},
      {"new", "--snapshot NAME", "a name longer than 12 characters", "of any length"},
      {"design", "--snapshot NAME", "a name longer than 12 characters", "of any length"},
      {"build", "--snapshot NAME", "of any length", "12 characters"},
      {"new", "--phases TEXT:{alternate,zero,file}=alternate", "ringinit reads them from KoVaCfi0.dat", "current"},
      {"build", "--phases TEXT:{alternate,zero,file}=alternate", "read from KoVaCfi0.dat in the current folder",
       "ringinit"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.command) + " " + r.option);
    const test_support::Outcome help = companion::ringmodel(dir, {r.command, "--help"});
    ASSERT_EQ(help.status, 0);
    const std::string text = entry(help.out, r.option);
    EXPECT_TRUE(has(text, r.says)) << help.out;
    EXPECT_FALSE(has(text, r.never)) << text;
  }
}

TEST(Cli, AWrongCommandLineEndsWithTwo) {
  RunFolder dir;
  for (const char* args : {"", "nonsense", "new --colour red", "check a b", "new --circles"}) {
    SCOPED_TRACE(args);
    const test_support::Outcome o = companion::ringmodel(dir, test_support::words(args));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(o.err.empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
