// Runs that meet a fault: a full device, files that may not be written or read, folders in the
// place of files, odd bytes in the input files, input that ends too soon, closed standard streams,
// counts out of all proportion and the arithmetic faults of the model. Each must end with its
// report and exit status, and leave every file either as it was or holding whole records: those
// written before the fault.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/param_file.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Outcome;
using test_support::ParamFile;
using test_support::RunFolder;

std::string math_report(const char* number, const char* what) {
  return std::string("\r\nrun-time error M") + number + ": MATH\r\n- floating-point error: " + what + "\r\n";
}

std::string file_report(const char* number, const char* statement, const std::string& file, const char* what) {
  return std::string("\r\nrun-time error F") + number + ": " + statement + "(" + file + ")\r\n- " + what + "\r\n";
}

const std::string kNoSpace = file_report("6422", "WRITE", "/dev/full", "no space left on the device");

// A run as the user nobody, where the test runs as root, so that file permissions hold for it:
// the folder and the parameters the test wrote are opened to that user, unless the test took
// the reading of the parameters away.
Outcome run_unprivileged(const RunFolder& dir) {
  if (::geteuid() == 0) {
    fs::permissions(dir.path(), fs::perms::all);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename() == "KoVaLmp2.dat" && entry.is_regular_file() &&
          (entry.status().permissions() & fs::perms::owner_read) != fs::perms::none) {
        fs::permissions(entry.path(), fs::perms::all);
      }
    }
  }
  return dir.run({.unprivileged = true});
}

// The program started with one of its standard streams closed.
test_support::Command closing(int stream) {
  return {.in_child = [stream] { ::close(stream); }};
}

// The files of an undisturbed run of the same parameters, to compare with.
struct Reference {
  explicit Reference(const ParamFile& params, const std::string& radii = "", const std::string& phases = "") {
    params.write(dir.path());
    if (!radii.empty()) dir.write("radii.dat", radii);
    if (!phases.empty()) dir.write("KoVaCfi0.dat", phases);
    outcome = dir.run();
  }
  std::string read(const std::string& name) const { return dir.read(name); }
  RunFolder dir;
  Outcome outcome;
};

// --- Files that cannot take what the run writes -------------------------------------------------

TEST(Faults, SnapshotOnAFullDevice) {
  const ParamFile params = ParamFile().set(test_support::kSnapFile, "/dev/full");
  const Reference normal(ParamFile{});
  RunFolder dir;
  params.write(dir.path());
  const Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, kNoSpace);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(dir.read("ErKoLmVa.dat"), normal.read("ErKoLmVa.dat"));
  EXPECT_EQ(dir.read("KoVaCfi1.dat"), normal.read("KoVaCfi1.dat"));
}

struct ReadOnlyCase {
  const char* file;
  std::vector<const char*> complete;  // written whole before the fault
  std::vector<const char*> absent;
};

TEST(Faults, AFileThatMayNotBeWrittenEndsTheRunAtItsFirstWrite) {
  const Reference normal(ParamFile{});
  const ReadOnlyCase cases[] = {
      {"KoVaCfi1.dat", {}, {"ErKoLmVa.dat", "snap.dat"}},
      {"ErKoLmVa.dat", {"KoVaCfi1.dat"}, {"snap.dat"}},
      {"snap.dat", {"KoVaCfi1.dat", "ErKoLmVa.dat"}, {}},
  };
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.file);
    RunFolder dir;
    ParamFile().write(dir.path());
    dir.write(c.file, "an older file\n");
    fs::permissions(dir.path() / c.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Outcome out = run_unprivileged(dir);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, file_report("6421", "WRITE", c.file, "file may not be written"));
    EXPECT_EQ(dir.read(c.file), "an older file\n");
    for (const char* name : c.complete) EXPECT_EQ(dir.read(name), normal.read(name)) << name;
    for (const char* name : c.absent) EXPECT_FALSE(dir.exists(name)) << name;
  }
}

// The parameter file is opened before anything is written: a run that cannot open it leaves
// the folder as it found it and shows no *01 message.
TEST(Faults, AParameterFileThatCannotBeOpenedEndsTheRunBeforeAnyWrite) {
  enum Setup { kMissing, kFolder, kUnreadable };
  struct Case {
    const char* what;
    Setup setup;
    std::string err;
  };
  const Case cases[] = {
      {"missing", kMissing, file_report("6416", "OPEN", "KoVaLmp2.dat", "file not found")},
      {"a folder in its place", kFolder,
       file_report("6412", "OPEN", "KoVaLmp2.dat", "file name not accepted (a folder, or an invalid name)")},
      {"not readable", kUnreadable, file_report("6414", "OPEN", "KoVaLmp2.dat", "access to the file denied")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    if (c.setup == kFolder) fs::create_directory(dir.path() / "KoVaLmp2.dat");
    if (c.setup == kUnreadable) {
      ParamFile().write(dir.path());
      fs::permissions(dir.path() / "KoVaLmp2.dat", fs::perms::none);
    }
    const std::vector<std::string> before = test_support::names_in(dir.path());
    const Outcome out = c.setup == kUnreadable ? run_unprivileged(dir) : dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(test_support::names_in(dir.path()), before);
    if (c.setup == kFolder) {
      EXPECT_TRUE(fs::is_empty(dir.path() / "KoVaLmp2.dat"));
    }
  }
}

struct FolderCase {
  const char* file;
  int iRad, iPhsFile;
  std::vector<const char*> complete;
  std::vector<const char*> absent;
};

TEST(Faults, AFolderWhereAFileBelongsIsNotOpened) {
  const Reference normal(ParamFile{});
  const FolderCase cases[] = {
      {"KoVaCfi0.dat", 0, 1, {}, {"ErKoLmVa.dat", "snap.dat"}},
      {"KoVaCfi1.dat", 0, 0, {}, {"ErKoLmVa.dat", "snap.dat"}},
      {"radii.dat", 1, 0, {"KoVaCfi1.dat"}, {"ErKoLmVa.dat", "snap.dat"}},
      {"ErKoLmVa.dat", 0, 0, {"KoVaCfi1.dat"}, {"snap.dat"}},
      {"snap.dat", 0, 0, {"KoVaCfi1.dat", "ErKoLmVa.dat"}, {}},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.file);
    RunFolder dir;
    fs::create_directory(dir.path() / c.file);
    ParamFile().set(test_support::kIRad, c.iRad).set(test_support::kIPhsFile, c.iPhsFile).write(dir.path());
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, file_report("6412", "OPEN", c.file, "file name not accepted (a folder, or an invalid name)"));
    EXPECT_TRUE(fs::is_directory(dir.path() / c.file));
    for (const char* name : c.complete) EXPECT_EQ(dir.read(name), normal.read(name)) << name;
    for (const char* name : c.absent) EXPECT_FALSE(dir.exists(name)) << name;
  }
}

TEST(Faults, ANameWithANulByteIsNotCutShort) {
  RunFolder dir;
  ParamFile().set(test_support::kSnapFile, std::string("snap\0.dat", 9)).write(dir.path());
  const Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, file_report("6412", "OPEN", std::string("snap\0.dat", 9), "file name not accepted (a folder, or an invalid name)"));
  EXPECT_FALSE(dir.exists("snap"));
  EXPECT_TRUE(dir.exists("ErKoLmVa.dat"));
}

// --- Odd bytes in the input files ---------------------------------------------------------------

// A parameter file whose records end in carriage returns only, or hold a NUL byte, fails where a
// file that ends before that record fails: the same *01 report.
TEST(Faults, OddParameterFilesEndAsAShortFileWould) {
  struct Case {
    const char* what;
    std::string text;
    int records_read;
  };
  std::string cr_only = ParamFile().text();
  for (char& c : cr_only) c = c == '\n' ? '\r' : c;
  const Case cases[] = {
      {"carriage returns only", cr_only, 1},
      {"a NUL byte in record 3", ParamFile().set(test_support::kNA, std::string("1\0" "2", 3)).text(), 2},
      {"a NUL byte in a label", ParamFile().line(test_support::kNC, std::string(59, '\0') + "2").text(), 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    dir.write("KoVaLmp2.dat", c.text);
    RunFolder short_file;
    ParamFile().write(short_file.path(), c.records_read);
    const Outcome expected = short_file.run();
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(dir.read("KoVaLmp2.dat"), c.text);
    if (c.records_read < test_support::kRecords) {
      EXPECT_EQ(out.out, expected.out);
      EXPECT_EQ(dir.read("ErKoLmVa.dat"), short_file.read("ErKoLmVa.dat"));
      EXPECT_FALSE(dir.exists("snap.dat"));
    } else {
      EXPECT_TRUE(dir.exists("snap.dat"));
    }
  }
}

// Input files that differ from a plain one only in how their lines are ended or how long they are
// give the same run.
TEST(Faults, LongLinesAndAMissingLastLineEndReadAsPlainFiles) {
  const std::string plain_radii = "1 1.0\n2 2.0\n";
  const std::string plain_phases = "1 0.0\n2 0.5\n";
  struct Case {
    const char* what;
    std::string params, radii, phases;
  };
  const ParamFile from_files = ParamFile().set(test_support::kIRad, 1).set(test_support::kIPhsFile, 1);
  std::string long_first_record = from_files.text();
  long_first_record.insert(long_first_record.find('\n'), std::string(1 << 20, 'x'));
  std::string unended = from_files.text();
  unended.pop_back();
  const Case cases[] = {
      {"parameter file without its last line end", unended, plain_radii, plain_phases},
      {"parameter record of 1 MB", long_first_record, plain_radii, plain_phases},
      {"radius of 1 MB", from_files.text(), "1 1." + std::string(1 << 20, '0') + "\n2 2.0\n", plain_phases},
      {"radii record of 1 MB", from_files.text(), "1 1.0" + std::string(1 << 20, ' ') + "\n2 2.0\n", plain_phases},
      {"radii and phases without last line ends", from_files.text(), "1 1.0\n2 2.0", "1 0.0\n2 0.5"},
      {"CR LF line ends", from_files.text(), "1 1.0\r\n2 2.0\r\n", "1 0.0\r\n2 0.5\r\n"},
  };
  const Reference normal(from_files, plain_radii, plain_phases);
  ASSERT_EQ(normal.outcome.status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    dir.write("KoVaLmp2.dat", c.params);
    dir.write("radii.dat", c.radii);
    dir.write("KoVaCfi0.dat", c.phases);
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(dir.read("ErKoLmVa.dat"), normal.read("ErKoLmVa.dat"));
    EXPECT_EQ(dir.read("snap.dat"), normal.read("snap.dat"));
    EXPECT_EQ(dir.read("radii.dat"), c.radii);
    EXPECT_EQ(dir.read("KoVaCfi0.dat"), c.phases);
  }
}

// A radii "file" that never ends a line (a device that never ends) is not read into memory
// without bound: the read fails as a host read failure.
TEST(Faults, ARecordWithoutEndIsAReadFailure) {
  RunFolder dir;
  ParamFile().set(test_support::kIRad, 1).set(test_support::kRadFile, "/dev/zero").write(dir.path());
  const Outcome out = dir.run();
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.err, "\r\nrun-time error F6500: READ(/dev/zero)\r\n- the file could not be read\r\n");
}

// In a radii or phase file a carriage return or a NUL byte is part of the value it stands in.
TEST(Faults, OddBytesInAValueAreReadErrors) {
  struct Case {
    const char* what;
    bool radii;  // else the phase input file
    std::string text;
    std::string err;
  };
  const std::string bad_real = "invalid real value";
  const Case cases[] = {
      {"radii with carriage returns only", true, "1 1.0\r2 2.0\r",
       file_report("6103", "READ", "radii.dat", bad_real.c_str())},
      {"radii with a NUL byte", true, std::string("1 1.0\n2 2\0" "0\n", 12),
       file_report("6103", "READ", "radii.dat", bad_real.c_str())},
      {"phases with carriage returns only", false, "1 0.0\r2 0.5\r",
       file_report("6103", "READ", "KoVaCfi0.dat", bad_real.c_str())},
      {"phases with a NUL byte in a circle number", false, std::string("\0" "1 0.0\n2 0.5\n", 13),
       file_report("6101", "READ", "KoVaCfi0.dat", "invalid character in an integer value")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile().set(test_support::kIRad, c.radii ? 1 : 0).set(test_support::kIPhsFile, c.radii ? 0 : 1).write(dir.path());
    dir.write(c.radii ? "radii.dat" : "KoVaCfi0.dat", c.text);
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(dir.read(c.radii ? "radii.dat" : "KoVaCfi0.dat"), c.text);
    EXPECT_FALSE(dir.exists("ErKoLmVa.dat"));
    EXPECT_FALSE(dir.exists("snap.dat"));
  }
}

// --- Input that ends too soon -------------------------------------------------------------------

// Free-form input that ends before the run has read what it needs, from a file or from the reply
// to the prompt for a blank name: the run ends with an end of file on that unit. The stages before
// it have written their files whole; a missing input file is left behind empty.
TEST(Faults, ShortFreeFormInputEndsTheRunWithEndOfFile) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    ParamFile params;
    Files inputs;  // written into the folder before the run
    test_support::Command start;
    std::string err;
    std::string out;
    Files after;  // every file in the folder afterwards but the parameter file, with its content
  };
  const Reference normal(ParamFile{});
  const std::string phases = normal.read("KoVaCfi1.dat");
  const std::string report = normal.read("ErKoLmVa.dat");
  const ParamFile phases_read = ParamFile().set(test_support::kIPhsFile, 1);
  const ParamFile radii_read = ParamFile().set(test_support::kIRad, 1);
  const ParamFile name_blank = ParamFile().set(test_support::kSnapFile, "");
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 5? \r\n";
  const auto end_of = [](const std::string& file) { return file_report("6501", "READ", file, "end of file"); };
  const Case cases[] = {
      {"a phase input file of one record for two circles", phases_read, {{"KoVaCfi0.dat", "1 0.0\n"}}, {},
       end_of("KoVaCfi0.dat"), "", {{"KoVaCfi0.dat", "1 0.0\n"}}},
      {"no phase input file", phases_read, {}, {}, end_of("KoVaCfi0.dat"), "", {{"KoVaCfi0.dat", ""}}},
      {"a radii file of one record for two circles", radii_read, {{"radii.dat", "1 1.5\n"}}, {},
       end_of("radii.dat"), "", {{"KoVaCfi1.dat", phases}, {"radii.dat", "1 1.5\n"}}},
      {"no radii file", radii_read, {}, {}, end_of("radii.dat"), "", {{"KoVaCfi1.dat", phases}, {"radii.dat", ""}}},
      {"a blank snapshot name and no reply", name_blank, {}, {}, end_of("CON"), prompt,
       {{"ErKoLmVa.dat", report}, {"KoVaCfi1.dat", phases}}},
      {"a blank snapshot name and standard input closed", name_blank, {}, closing(0), end_of("CON"),
       prompt, {{"ErKoLmVa.dat", report}, {"KoVaCfi1.dat", phases}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    c.params.write(dir.path());
    for (const auto& [name, text] : c.inputs) dir.write(name, text);
    const Outcome out = dir.run(c.start);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(out.out, c.out);
    Files after;
    for (const std::string& name : test_support::names_in(dir.path())) {
      if (name != "KoVaLmp2.dat") after.emplace_back(name, dir.read(name));
    }
    EXPECT_EQ(after, c.after);
  }
}

// --- Closed standard streams --------------------------------------------------------------------

// A closed console or error stream must not hand its number to a file: the console message
// and the error report would then be written into that file.
TEST(Faults, ClosedOutputStreamsLeaveTheFilesAlone) {
  {
    SCOPED_TRACE("*01 report with standard output closed");
    RunFolder dir;
    const ParamFile params = ParamFile().set(test_support::kME, "x");
    params.write(dir.path());
    RunFolder short_file;
    params.write(short_file.path(), 5);
    short_file.run();
    const Outcome out = dir.run(closing(1));
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(dir.read("KoVaLmp2.dat"), params.text());
    EXPECT_EQ(dir.read("ErKoLmVa.dat"), short_file.read("ErKoLmVa.dat"));
  }
  {
    SCOPED_TRACE("run-time error with standard error closed");
    RunFolder dir;
    ParamFile().set(test_support::kIPhsFile, 1).write(dir.path());
    dir.write("KoVaCfi0.dat", "1 0.0\n");
    const Outcome out = dir.run(closing(2));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(dir.read("KoVaCfi0.dat"), "1 0.0\n");
    EXPECT_EQ(dir.read("KoVaLmp2.dat"), ParamFile().set(test_support::kIPhsFile, 1).text());
  }
}

// --- Counts -------------------------------------------------------------------------------------

TEST(Faults, CountsFarOutOfRange) {
  const std::string no_memory = "ringinit: not enough memory for the tables of this model\n";
  const std::string too_many =
      "ringinit: nC = 2000000000 circles of nQ = 2000000000 charges give 4000000000000000000 circle charges, "
      "more than a 32-bit particle count can number\n";
  struct Case {
    std::int64_t nC, nQ;
    std::string err;
    bool phases_written;  // the phase output file exists (empty when nC is below 1)
  };
  const std::string too_many_to_number =
      "ringinit: nC = 65536 circles of nQ = 32768 charges give 2147483648 circle charges, "
      "more than a 32-bit particle count can number\n";
  const Case cases[] = {
      {65536, 32768, too_many_to_number, false},  // one circle charge more than can be numbered
      {2000000000, 1, no_memory, false},
      {1, 2000000000, no_memory, false},
      {2000000000, 2000000000, too_many, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nC = " << c.nC << ", nQ = " << c.nQ);
    RunFolder dir;
    ParamFile().set(test_support::kNC, c.nC).set(test_support::kNQ, c.nQ).write(dir.path());
    dir.write("ErKoLmVa.dat", "an older report");
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(dir.exists("KoVaCfi1.dat"), c.phases_written);
    EXPECT_EQ(dir.read("ErKoLmVa.dat"), "an older report");
    EXPECT_FALSE(dir.exists("snap.dat"));
  }
}

// --- Arithmetic faults of the model -------------------------------------------------------------

TEST(Faults, ArithmeticFaultsEndTheRunWithTheFilesWrittenBeforeThem) {
  enum Written { kNothing, kPhases, kPhasesAndRadii };
  struct Case {
    const char* what;
    ParamFile params;
    std::string radii;
    std::string err;
    Written written;
  };
  const std::string divide = math_report("6103", "divide by zero");
  const std::string invalid = math_report("6101", "invalid");
  const ParamFile from_radii = ParamFile().set(test_support::kIRad, 1);
  const Case cases[] = {
      {"mE = 0", ParamFile().set(test_support::kME, "0.0"), "", divide, kNothing},
      {"kD = 0", ParamFile().set(test_support::kKD, "0.0"), "", divide, kNothing},
      {"tU = 0", ParamFile().set(test_support::kTU, "0.0"), "", divide, kNothing},
      {"qE = 0", ParamFile().set(test_support::kQE, "0.0"), "", divide, kNothing},
      {"nQ = 0", ParamFile().set(test_support::kNQ, 0), "", divide, kNothing},
      {"a nucleon number below zero", ParamFile().set(test_support::kNA, -5), "", invalid, kNothing},
      {"a zero radius", from_radii, "1 0.0\n2 1.0\n", invalid, kPhases},
      {"two circles at one place with a common phase", ParamFile(from_radii).set(test_support::kIPhs, 1),
       "1 1.0\n2 1.0\n", invalid, kPhases},
      {"a negative radius", from_radii, "1 -1.0\n2 2.0\n", invalid, kPhases},
      {"tR = 0", ParamFile().set(test_support::kTR, "0.0"), "", divide, kPhasesAndRadii},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    c.params.write(dir.path());
    if (!c.radii.empty()) dir.write("radii.dat", c.radii);
    const Outcome out = dir.run();
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, c.err);
    EXPECT_EQ(out.out, "");
    EXPECT_FALSE(dir.exists("snap.dat"));
    if (c.written == kNothing) {
      EXPECT_FALSE(dir.exists("KoVaCfi1.dat"));
      EXPECT_FALSE(dir.exists("ErKoLmVa.dat"));
      continue;
    }
    // The start phases do not depend on the value at fault: they are those of a plain run.
    const Reference normal(ParamFile(c.params).set(test_support::kIRad, 0).set(test_support::kTR, "1.0"));
    EXPECT_EQ(dir.read("KoVaCfi1.dat"), normal.read("KoVaCfi1.dat"));
    if (c.written == kPhases) {
      EXPECT_FALSE(dir.exists("ErKoLmVa.dat"));
    } else {
      // The radii block is complete: a title and one record per circle.
      const std::string report = dir.read("ErKoLmVa.dat");
      EXPECT_EQ(report.rfind(" Devided on R0 radii of the circles\r\n            1   ", 0), 0u) << report;
      EXPECT_NE(report.find("\r\n           2 "), std::string::npos) << report;
      EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    }
  }
}

}  // namespace
