// The conventions of command-line tools: manual pages and bash completion made from the option
// tables (read back with groff and bash themselves), and the name meant for a misspelled option
// or command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using test_support::has;
using test_support::Outcome;
using test_support::RunFolder;

// The long options a program's --help shows ("  --plot FILE", "  -h, --help").
std::vector<std::string> options_in_help(const std::string& help) {
  std::vector<std::string> names;
  for (std::size_t at = help.find("\n  "); at != std::string::npos;
       at = help.find("\n  ", at + 1)) {
    std::size_t start = help.find("--", at);
    if (start == std::string::npos || start > at + 8) continue;
    std::size_t end = help.find_first_of(" ,=\n", start);
    names.push_back(help.substr(start, end - start));
  }
  return names;
}

class Manuals : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome made = dir.run({.program = RINGINIT_MANUALS_EXE, .args = {"share"}});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  // The page as groff sets it for a terminal, with every warning of groff on.
  Outcome rendered(const std::string& page) {
    return dir.run(
        {.program = "/bin/sh", .args = {"-c", "groff -man -Tutf8 -ww -P-cbou share/man1/" + page}});
  }
  // What bash completes for the words of a command line, the last the one being typed.
  std::string completed(const std::string& program, const std::string& words) {
    const std::string script = ". share/bash-completion/" + program + "; COMP_WORDS=(" + words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _" + program +
                               "; echo \"${COMPREPLY[*]}\"";
    Outcome o = dir.run({.program = "/bin/bash", .args = {"-c", script}});
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out.substr(0, o.out.find('\n'));
  }
  RunFolder dir;
};

// Each page is set without a warning and names every option the program's help does.
TEST_F(Manuals, EveryOptionOfTheHelpIsInThePage) {
  struct Case {
    const char* program;
    const char* args;
    const char* page;
  };
  for (const Case& c :
       {Case{RINGINSPECT_EXE, "--help", "ringinspect.1"},
        Case{RINGMODEL_EXE, "radii --help", "ringmodel.1"},
        Case{RINGMODEL_EXE, "build --help", "ringmodel.1"},
        Case{RINGMODEL_EXE, "run --help", "ringmodel.1"}, Case{RINGINIT_EXE, "", "ringinit.1"}}) {
    SCOPED_TRACE(c.page + std::string(" ") + c.args);
    Outcome page = rendered(c.page);
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.err, "");
    EXPECT_TRUE(has(page.out, "EXIT STATUS"));
    if (*c.args == '\0') {
      EXPECT_TRUE(has(page.out, "KoVaLmp2.dat"));
      continue;
    }
    Outcome help = dir.run({.program = c.program, .args = test_support::words(c.args)});
    ASSERT_EQ(help.status, 0) << help.err;
    std::vector<std::string> options = options_in_help(help.out);
    EXPECT_GT(options.size(), 3u);
    for (const std::string& option : options) EXPECT_TRUE(has(page.out, option)) << option;
  }
}

TEST_F(Manuals, BashCompletesCommandsOptionsAndTheirWords) {
  struct Case {
    const char* program;
    const char* words;
    const char* expected;
  };
  for (const Case& c : {Case{"ringinspect", "ringinspect snap.dat --pl", "--plot"},
                        Case{"ringinspect", "ringinspect snap.dat --panels ''", "face edge both"},
                        Case{"ringinspect", "ringinspect - --plot - --format ''", "svg png pdf"},
                        Case{"ringinspect", "ringinspect --export ''", "lammps xyz"},
                        Case{"ringinspect", "ringinspect --forecast-p", "--forecast-plot"},
                        Case{"ringmodel", "ringmodel ra", "radii"},
                        Case{"ringmodel", "ringmodel radii --circ", "--circles"},
                        Case{"ringmodel", "ringmodel new --phases ''", "alternate zero file"},
                        Case{"ringmodel", "ringmodel b", "build"}}) {
    EXPECT_EQ(completed(c.program, c.words), c.expected) << c.words;
  }
}

// A misspelled option or command is named with the one meant; a word near none gets no guess.
TEST(DidYouMean, AMisspelledNameGetsTheNearestOne) {
  RunFolder dir;
  dir.write("snap.dat", fixture::ring_text());
  struct Case {
    const char* program;
    const char* args;
    const char* hint;  // empty: no guess
  };
  for (const Case& c :
       {Case{RINGINSPECT_EXE, "snap.dat --plt p.png", "--plt: did you mean --plot?"},
        Case{RINGINSPECT_EXE, "snap.dat --forcast", "--forcast: did you mean --forecast?"},
        Case{RINGINSPECT_EXE, "snap.dat --no-legned", "did you mean --no-legend?"},
        Case{RINGINSPECT_EXE, "snap.dat --svg=p.svg --sise=3in", "--sise: did you mean --size?"},
        Case{RINGINSPECT_EXE, "snap.dat --zzzzzzzz", ""},
        Case{RINGMODEL_EXE, "chek", "chek: did you mean check?"},
        Case{RINGMODEL_EXE, "radii --circels 3 --charges 2", "--circels: did you mean --circles?"},
        Case{RINGMODEL_EXE, "new --chrages 3", "--chrages: did you mean --charges?"},
        Case{RINGMODEL_EXE, "frobnicate", ""}}) {
    SCOPED_TRACE(c.args);
    Outcome o = dir.run({.program = c.program, .args = test_support::words(c.args)});
    EXPECT_EQ(o.status, 2) << o.err;
    if (*c.hint != '\0') {
      EXPECT_TRUE(has(o.err, c.hint)) << o.err;
    } else {
      EXPECT_FALSE(has(o.err, "did you mean")) << o.err;
    }
  }
}

}  // namespace
