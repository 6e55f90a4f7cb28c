// A program without commands parsed through its option table: values as typed, options given
// several times with several values each, options that exclude each other, the options given,
// and the refusals of a wrong command line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "support/program_run.hpp"

namespace command_line_test {

// The variables of a small program's table: FILE [--name TEXT] [--level [N]] [--pair A B]...
// [--fast | --slow] [-q,--quiet].
struct Table {
  std::string file, name, level;
  std::vector<std::string> pairs;
  bool fast = false, slow = false, quiet = false;
  int levelTold = 0;

  std::vector<cli::Option> options() {
    return {{.names = "FILE", .text = &file},
            {.names = "--name", .text = &name},
            {.names = "--level", .text = &level, .value_optional = true, .given = [this] { ++levelTold; }},
            {.names = "--pair", .texts = &pairs, .values_each = 2},
            {.names = "--fast", .flag = &fast, .excludes = "--slow"},
            {.names = "--slow", .flag = &slow},
            {.names = "-q,--quiet", .flag = &quiet}};
  }
};

// Parses `line` (words without quotes; the program's name in front is added).
cli::Parsed parse_line(Table& table, const std::string& line) {
  std::vector<std::string> words = test_support::words("prog " + line);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return cli::parse_options(table.options(), static_cast<int>(argv.size()), argv.data());
}

TEST(ParseOptions, ValuesAsTypedAndTheOptionsGiven) {
  Table t;
  cli::Parsed p = parse_line(t, "data.txt --name 1e3x --level --pair xyz a.xyz --pair lammps out -q");
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(t.file, "data.txt");
  EXPECT_EQ(t.name, "1e3x");
  EXPECT_EQ(t.level, "");
  EXPECT_EQ(t.pairs, (std::vector<std::string>{"xyz", "a.xyz", "lammps", "out"}));
  EXPECT_TRUE(t.quiet);
  EXPECT_FALSE(t.fast || t.slow);
  // Given by the names the table writes; --level is given though it came without its value,
  // and its own callback is told once.
  EXPECT_EQ(p.given, (std::set<std::string>{"FILE", "--name", "--level", "--pair", "-q,--quiet"}));
  EXPECT_TRUE(p.gave("--level"));
  EXPECT_FALSE(p.gave("--fast"));
  EXPECT_EQ(t.levelTold, 1);
}

TEST(ParseOptions, AnOptionalValueAndTheWordsThatFollow) {
  struct Case {
    const char* line;
    const char* file;
    const char* level;
  };
  for (const Case& c : {Case{"--level 5 data.txt", "data.txt", "5"},
                        Case{"data.txt --level", "data.txt", ""},
                        Case{"--level data.txt", "", "data.txt"},  // the word is taken as the value
                        Case{"data.txt --level -q", "data.txt", ""}}) {
    SCOPED_TRACE(c.line);
    Table t;
    cli::Parsed p = parse_line(t, c.line);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(t.file, c.file);
    EXPECT_EQ(t.level, c.level);
    EXPECT_TRUE(p.gave("--level"));
  }
}

// Each time --pair takes two words; words after a complete pair start another, and the last
// may come short (the program names what is missing).
TEST(ParseOptions, AnOptionOfTwoValuesGivenSeveralTimes) {
  struct Case {
    const char* line;
    std::vector<std::string> pairs;
    const char* file;
  };
  const Case cases[] = {
      {"data.txt --pair a b", {"a", "b"}, "data.txt"},
      {"--pair a b data.txt", {"a", "b", "data.txt"}, ""},
      {"data.txt --pair a b c", {"a", "b", "c"}, "data.txt"},
      {"data.txt --pair a b --pair c d --pair e f", {"a", "b", "c", "d", "e", "f"}, "data.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Table t;
    EXPECT_EQ(parse_line(t, c.line).error, "");
    EXPECT_EQ(t.pairs, c.pairs);
    EXPECT_EQ(t.file, c.file);
  }
}

// A wrong command line is said, naming the word or option at fault; nothing else is reported
// as given.
TEST(ParseOptions, WrongCommandLines) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      // The exclusion as the table states it, whichever comes first on the line.
      {"data.txt --fast --slow", "--fast excludes --slow"},
      {"data.txt --slow --fast", "--fast excludes --slow"},
      {"data.txt --colour", "The following argument was not expected: --colour"},
      {"data.txt other.txt", "The following argument was not expected: other.txt"},
      // The table has no help of its own: -h is as unknown as any other.
      {"data.txt -h", "The following argument was not expected: -h"},
      {"data.txt --name", "--name: 1 required TEXT missing"},
      {"data.txt --name a --name b", "--name: At Most 1 required but received 2"},
      {"data.txt --pair a", "--pair: 2 required TEXT missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Table t;
    cli::Parsed p = parse_line(t, c.line);
    EXPECT_EQ(p.error, c.error);
    EXPECT_TRUE(p.given.empty());
  }
}

}  // namespace command_line_test
