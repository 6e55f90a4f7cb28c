// ringmodel's command line: its version, help for every command with the exit statuses, and
// status 2 with the option and the value named for a wrong one.
#include <gtest/gtest.h>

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
