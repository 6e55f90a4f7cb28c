// `ringmodel check`: every slip that changes a value without a word from ringinit is named with
// its record and column, the outcome is the one ringinit's run comes to, and the check leaves
// the folder exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/records.hpp"
#include "ringmodel/companion.hpp"
#include "support/address_limits.hpp"
#include "support/folder_state.hpp"
#include "support/model_folder.hpp"
#include "support/program_run.hpp"

namespace {

using companion::at60;
using companion::has;
using test_support::ParamFile;
using test_support::RunFolder;
namespace ts = test_support;

// One row of the table: a well-formed parameter file, one edit to it, and what `check` must then
// answer. The edit works on a fresh ParamFile, so a row holds just its difference from the
// defaults and no row depends on another.
struct Slip {
  const char* what;
  std::function<void(ParamFile&)> edit;
  // Pairs of name and content. They are written after the parameter file and before the folder's
  // listing is taken, so they count as part of the state the check must leave alone.
  std::vector<std::pair<std::string, std::string>> files;  // other files in the folder
  // The exit status: 0 when nothing is wrong, 1 for warnings alone, 2 when there is an error or
  // the run would not reach its end. A row can hence list nothing but warnings and still expect 2,
  // as the blank dR does.
  int status;
  // Each entry is looked for inside the output and may be just the start of a line. Further
  // findings do not fail a row, so an entry must carry enough text, record and columns included,
  // to tell one finding from another.
  std::vector<std::string> lines;  // lines the output holds
};

// The name must equal the one ParamFile puts in record 14 by default: rows that set iRad to 1
// without naming a radii file rely on it, and their expected messages spell it out.
const std::string kRadii = "radii.dat";

// Builds the table anew at each call. `line` replaces a whole record and `set` fills the field
// alone, so slips outside the field need `line`. With at60 the text starts at column 60:
// "1.672621923D-27" has 15 characters and covers columns 60-74, a real's field ends at 70, and
// "D-27" is left in 71-74. The value read is then 1.672621923, which is 1e27 times the proton
// mass.
std::vector<Slip> slips() {
  // The texts are counted out to the column. Ten blanks and "100" end at column 72, one past an
  // integer's field, so 10 is read. Dropping one leading character of the mE line puts the 9 in
  // column 59, and ".10938D-31" reads as 1.0938e-32; the blank added at its end keeps the field
  // full. "ring3x4.radii" has 13 characters, one more than a name's field. After 58 dashes the "n"
  // stands in column 59, so the field begins with "C: 2".
  return {
      {"an exponent outside its field",
       [](ParamFile& f) { f.line(ts::kMP, at60("1.672621923D-27")); },
       {},
       1,
       {"warning: record 5 (mP), columns 71-74: \"D-27\" after the field (columns 60-70) is not read; the value "
        "read is 1.672621923",
        "warning: record 5 (mP), columns 60-70: 1.672621923 kg is 1e+27 times the proton mass (1.67262192e-27 kg)"}},
      {"tabs after a label: the value stands before its field",
       [](ParamFile& f) { f.line(ts::kNC, "nC\t\t\t\t\t\t\t\t2"); },
       {},
       2,
       {"warning: record 1 (nC), column 3: a tab counts as one column: the field (columns 60-71) is not where an "
        "editor shows it, and holds \"\". Replace the tab by blanks",
        "warning: record 1 (nC), columns 60-71: the field is blank and reads as 0",
        "outcome: the run will end with run-time error M6101: floating-point error: invalid (in the radius of "
        "circle 1"}},
      {"a value one column early",
       [](ParamFile& f) { f.line(ts::kME, at60("9.10938D-31", "label").substr(1) + " "); },
       {},
       1,
       {"warning: record 6 (mE), column 59: \"9\" right before the field (columns 60-70) is not read: a value that "
        "starts there loses its first character; the value read is 1.0938e-32. Move the value one column to the "
        "right"}},
      {"an integer one column late",
       [](ParamFile& f) { f.line(ts::kTrlValue, at60("          100")); },
       {},
       1,
       {"warning: record 21 (trlValue), column 72: \"0\" after the field (columns 60-71) is not read; the value "
        "read is 10"}},
      {"a byte-order mark",
       [](ParamFile& f) { f.line(ts::kNC, "\xEF\xBB\xBF" + at60("           2")); },
       {},
       2,
       {"warning: record 1 (nC), columns 1-3: a byte-order mark at the start of the file counts as 3 columns"}},
      {"a character of two bytes in a label",
       [](ParamFile& f) { f.line(ts::kQE, at60("1.60218D-19", "charge in \xC2\xB5" "C").insert(59, " ")); },
       {},
       1,
       {"warning: record 8 (qE), columns 11-59: 1 character of several bytes before the field count as 2 "
        "columns: the field is read 1 column to the left of where an editor shows it, and holds \" 1.60218D-1\"",
        "warning: record 8 (qE), columns 60-70: 0.160218 C is 1e+18 times the elementary charge"}},
      {"a comma in a field",
       [](ParamFile& f) { f.set(ts::kTilt, "0,5"); },
       {},
       1,
       {"warning: record 18 (tilt), columns 69-70: a comma ends the field: \"5\" after it is not read; the value "
        "read is 0"}},
      {"a blank field",
       [](ParamFile& f) { f.set(ts::kDR, ""); },
       {},
       2,
       {"warning: record 12 (dR), columns 60-70: the field is blank and reads as 0"}},
      {"a name cut to 12 characters, and no file of the cut name",
       [](ParamFile& f) { f.set(ts::kIRad, 1).line(ts::kRadFile, at60("ring3x4.radii")); },
       {{"ring3x4.radii", "1 1.0\n2 3.0\n"}},
       2,
       {"warning: record 14 (radFile), column 72: the name \"ring3x4.radii\" is cut to the 12 characters of its "
        "field: ringinit uses \"ring3x4.radi\". Use a name of at most 12 characters, or leave the field blank and "
        "give the name on ringinit's command line (ringinit ring3x4.radii)",
        "warning: record 14 (radFile), columns 60-71: the radii file \"ring3x4.radi\" does not exist: ringinit "
        "creates it empty and ends with run-time error F6501",
        "outcome: the run will end with run-time error F6501: READ(ring3x4.radi) - end of file"}},
      {"the snapshot named as the parameter file",
       [](ParamFile& f) { f.set(ts::kSnapFile, "KoVaLmp2.dat"); },
       {},
       2,
       {"error: record 20 (snapFile), columns 60-71: the snapshot file \"KoVaLmp2.dat\" is the parameter file: the "
        "snapshot would replace it at the end of the run. Give the snapshot a name of its own"}},
      {"the snapshot named as the report and as the radii file",
       [](ParamFile& f) { f.set(ts::kSnapFile, "ErKoLmVa.dat"); },
       {},
       2,
       {"error: record 20 (snapFile), columns 60-71: the snapshot file \"ErKoLmVa.dat\" is the report file"}},
      {"the snapshot named as the radii file",
       [](ParamFile& f) { f.set(ts::kIRad, 1).set(ts::kSnapFile, kRadii); },
       {{kRadii, "1 1.0\n2 3.0\n"}},
       2,
       {"error: record 20 (snapFile), columns 60-71: the snapshot file \"radii.dat\" is the radii file"}},
      {"a real without a decimal point",
       [](ParamFile& f) { f.set(ts::kDR, "2"); },
       {},
       1,
       {"warning: record 12 (dR), columns 60-70: \"2\" has no decimal point: ringinit takes its last 5 digits for "
        "decimals and reads 2e-05. For 2 write \"2.0\"",
        "warning: record 12 (dR), columns 60-70: with dR = 2e-05 the computed radii do not grow: circle 2"}},
      {"a real with an exponent and without a decimal point",
       [](ParamFile& f) { f.set(ts::kTU, "1D-16"); },
       {},
       1,
       {"warning: record 10 (tU), columns 60-70: \"1D-16\" has no decimal point: ringinit takes its last 5 digits "
        "for decimals and reads 1e-21. For 1e-16 write \"1.0D-16\""}},
      {"computed radii that coincide",
       [](ParamFile& f) { f.set(ts::kDR, "0.5"); },
       {},
       1,
       {"warning: record 12 (dR), columns 60-70: with dR = 0.5 the computed radii do not grow: circles 1 and 2 "
        "coincide"}},
      {"a label running past column 59",
       [](ParamFile& f) { f.line(ts::kNC, std::string(58, '-') + "nC: 2"); },
       {},
       2,
       {"error: record 1 (nC), columns 60-71: the label runs past column 59 into the field (columns 60-71), which "
        "holds \"C: 2\": ringinit reads that as the value and fails (F6101 "}},
      {"a control character in the snapshot's name",
       [](ParamFile& f) { f.set(ts::kSnapFile, "a\x01.snap"); },
       {},
       1,
       {"warning: record 20 (snapFile), columns 60-71: the snapshot file \"a\\x01.snap\" holds a control "
        "character"}},
      {"a device as the snapshot",
       [](ParamFile& f) { f.set(ts::kSnapFile, "/dev/full"); },
       {},
       1,
       {"warning: record 20 (snapFile), columns 60-71: the snapshot file \"/dev/full\" is a device or a pipe, not a "
        "file"}},
      {"fewer nucleons than protons",
       [](ParamFile& f) { f.set(ts::kNA, 5); },
       {},
       1,
       {"warning: record 3 (nA), columns 60-71: nA = 5 is below nZ = nC * nQ = 6: the nucleus would hold -1 "
        "neutrons"}},
      {"constants off by a unit",
       [](ParamFile& f) { f.set(ts::kKD, "1.11265D-10").set(ts::kTU, "1.0D-13").set(ts::kME, "0.0"); },
       {},
       2,
       {"warning: record 9 (kD), columns 60-70: 1.11265e-10 F/m is 1e+09 times 4*pi*epsilon0*1e-9",
        "warning: record 10 (tU), columns 60-70: 1e-13 s is 1e+03 times the time scale of an atom",
        "warning: record 6 (mE), columns 60-70: 0 kg is not positive"}},
      // Ratios beyond a double are said to their powers of ten all the same: 1e300 / 1e-16 is
      // 1e316 (9.9999e299 rounds to it at three digits), 1e300 kg is 5.98e326 proton masses
      // (1 / 1.67262192 = 0.598) and 1.1e330 electron masses (1 / 9.1093837 = 0.110).
      {"constants a double's range away",
       [](ParamFile& f) { f.set(ts::kTU, "9.9999D+299").set(ts::kMP, "1.0D+300").set(ts::kME, "1.0D+300"); },
       {},
       2,
       {"warning: record 10 (tU), columns 60-70: 9.9999e+299 s is 1e+316 times the time scale of an atom",
        "warning: record 5 (mP), columns 60-70: 1e+300 kg is 5.98e+326 times the proton mass",
        "warning: record 6 (mE), columns 60-70: 1e+300 kg is 1.1e+330 times the electron mass"}},
      {"a tilt in degrees",
       [](ParamFile& f) { f.set(ts::kTilt, "30.0"); },
       {},
       1,
       {"warning: record 18 (tilt), columns 60-70: the tilt 30 rad is beyond pi: the angle is in radians (30 rad "
        "is 1718.87 degrees)"}},
      {"a short radii file",
       [](ParamFile& f) { f.set(ts::kIRad, 1); },
       {{kRadii, "1 1.0\n"}},
       2,
       {"warning: record 14 (radFile), columns 60-71: the radii file \"radii.dat\" is short: it holds 1 of the 2 "
        "records ringinit reads, and the run ends with run-time error F6501: READ(radii.dat) - end of file"}},
      {"radii that do not increase",
       [](ParamFile& f) { f.set(ts::kIRad, 1); },
       {{kRadii, "1 2.0\n2 1.5\n"}},
       1,
       {"warning: record 14 (radFile), columns 60-71: the radii file \"radii.dat\" is not increasing: radius 2 "
        "(1.5) is not larger than radius 1 (2)"}},
      {"a missing phase file",
       [](ParamFile& f) { f.set(ts::kIPhsFile, 1); },
       {},
       2,
       {"warning: record 16 (iPhsFile), columns 60-64: the phase input file \"KoVaCfi0.dat\" does not exist"}},
      {"a short phase file",
       [](ParamFile& f) { f.set(ts::kIPhsFile, 1); },
       {{"KoVaCfi0.dat", "1 0.0\n"}},
       2,
       {"warning: record 16 (iPhsFile), columns 60-64: the phase input file \"KoVaCfi0.dat\" is short"}},
      {"a record ringinit cannot read",
       [](ParamFile& f) { f.set(ts::kMP, "1.2.3"); },
       {},
       2,
       {"error: record 5 (mP), columns 60-70: F6103 invalid real value: ringinit stops reading here and ends with "
        "*01",
        "outcome: ringinit stops at record 5 and ends with *01"}},
      {"nothing wrong",
       [](ParamFile&) {},
       {},
       0,
       {"outcome: every circle bound; smallest margin nZ - As = "}},
  };
}

// Runs the whole table, each row in a folder of its own. The row that finds nothing wrong goes
// through the same steps, so status 0 is tested along with the warnings and errors.
TEST(Check, EverySlipIsNamedWithItsRecordAndColumns) {
  for (const Slip& slip : slips()) {
    // Adds the row's description to a failure message; without it a failing expectation in the
    // loop would not say which slip it belongs to.
    SCOPED_TRACE(slip.what);
    RunFolder dir;
    ParamFile file;
    slip.edit(file);
    file.write(dir.path());
    for (const auto& [name, content] : slip.files) dir.write(name, content);
    // Taken once every file is in place and before the program starts, so a difference afterwards
    // can come from the check alone. This matters most for a missing radii file, which ringinit
    // itself would create empty.
    const std::string before = companion::listing(dir);
    const test_support::Outcome out = companion::ringmodel(dir, {"check"});
    EXPECT_EQ(out.status, slip.status) << out.out << out.err;
    // The whole output goes into the failure message, because a line that is merely worded
    // differently is found quickest by comparing the two.
    for (const std::string& line : slip.lines) EXPECT_TRUE(has(out.out, line)) << line << "\n---\n" << out.out;
    EXPECT_EQ(companion::listing(dir), before) << "the check changed the folder";
  }
}

// Snapshot names that ringinit cannot create as a file are errors of the check.
TEST(Check, ASnapshotRingInitCannotCreateIsAnError) {
  // A snapshot name and the part of the message that gives the reason. Name and reason are looked
  // for separately, so the wording between them is left open.
  struct Place {
    const char* name;
    const char* says;
  };
  // The names must fit the 12 characters of record 20: "nodir/x.snap" has exactly 12. A longer one
  // would be cut, and the check would then judge another name than the one in the table.
  const Place places[] = {
      {".", "is a folder"},
      {"..", "is a folder"},
      {"/", "is a folder"},
      {"/usr", "is a folder"},
      {"nodir/x.snap", "the folder \"nodir\" does not exist"},
      {"/proc/x", "the folder \"/proc\" shows the system's state and cannot hold a new file"},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    RunFolder dir;
    ParamFile().set(ts::kSnapFile, p.name).write(dir.path());
    const test_support::Outcome out = companion::ringmodel(dir, {"check"});
    // Status 2 and not 1: a run that cannot create its snapshot cannot deliver its result, unlike
    // a run that writes to a device, which is just a warning in the table above.
    EXPECT_EQ(out.status, 2) << out.out;
    EXPECT_TRUE(has(out.out, "error: record 20 (snapFile), columns 60-71: the snapshot file \"" + std::string(p.name) +
                                 "\"")) << out.out;
    EXPECT_TRUE(has(out.out, p.says)) << out.out;
  }
}

// Names longer than a record holds come from ringinit's command line, the radii file's first:
// the check takes them as ringinit does and says which goes where.
TEST(Check, NamesFromRingInitsCommandLineAreTakenRadiiFirst) {
  RunFolder dir;
  // iRad = 1 makes the radii file's name necessary. With both names blank, two arguments are
  // needed, and their order decides which name goes to which file.
  ParamFile().set(ts::kIRad, 1).set(ts::kRadFile, "").set(ts::kSnapFile, "").write(dir.path());
  dir.write("my-long-radii-name.txt", "1 1.0\n2 4.0\n");
  // Without arguments the check cannot know which radii the run will use. It then claims no
  // ending: the outcome is "not known" and the status stays at 1.
  const test_support::Outcome blank = companion::ringmodel(dir, {"check"});
  EXPECT_EQ(blank.status, 1) << blank.out;
  EXPECT_TRUE(has(blank.out, "the name is blank and no argument of ringinit's command line gives it")) << blank.out;
  EXPECT_TRUE(has(blank.out, "outcome: not known")) << blank.out;

  // The parameter file comes first after `check`, then the names in the order ringinit takes them.
  // Both are longer than 12 characters and so could not stand in a record.
  const test_support::Outcome named =
      companion::ringmodel(dir, test_support::words("check KoVaLmp2.dat my-long-radii-name.txt my-long-snapshot-name.snap"));
  EXPECT_EQ(named.status, 0) << named.out;
  // Both lines are matched as one string, which also fixes that they follow each other directly,
  // the radii file's first.
  EXPECT_TRUE(has(named.out, "name: \"my-long-radii-name.txt\" (the 1st argument) names the radii file: record 14 "
                             "(radFile) is blank\n"
                             "name: \"my-long-snapshot-name.snap\" (the 2nd argument) names the snapshot file: "
                             "record 20 (snapFile) is blank\n")) << named.out;
  EXPECT_TRUE(has(named.out, "outcome: every circle bound")) << named.out;

  // The snapshot's name from the command line is judged as the record's would be.
  const test_support::Outcome over =
      companion::ringmodel(dir, test_support::words("check KoVaLmp2.dat my-long-radii-name.txt my-long-radii-name.txt"));
  // The same name given twice makes the snapshot overwrite the radii file. This must be an error
  // just as it is when record 20 itself holds the name.
  EXPECT_EQ(over.status, 2) << over.out;
  EXPECT_TRUE(has(over.out, "error: record 20 (snapFile), columns 60-71: the snapshot file \"my-long-radii-name.txt\" "
                            "(from ringinit's command line) is the radii file")) << over.out;
}

// A file whose lines end with a carriage return alone is one line to ringinit: the check says
// so and shows the line by its start, not whole.
TEST(Check, CarriageReturnLineEndsAreNamedAndTheLineShownByItsStart) {
  RunFolder dir;
  // Starts from a valid file and changes nothing but the line ends, so that the finding cannot
  // stem from a wrong value.
  std::string text = ParamFile().text();
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  // Written under the default name, which `check` reads when it is given no file argument.
  dir.write("KoVaLmp2.dat", text);
  const test_support::Outcome out = companion::ringmodel(dir, {"check"});
  EXPECT_TRUE(has(out.out, "the file has line ends of a carriage return alone")) << out.out;
  EXPECT_TRUE(has(out.out, "Convert the line ends to LF or CR LF")) << out.out;
  std::istringstream lines(out.out);
  // getline splits at line feeds alone, so a carriage return echoed from the file does not shorten
  // a line here. The joined records come to well over 1000 characters; a check that printed them
  // whole would break the limit of 400.
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 400u) << line;
}

// A record the file has no line for has no value, and so no unit.
TEST(Check, ARecordNotReadShowsNoUnit) {
  RunFolder dir;
  // The second argument ends the file after five records, which makes record 6, mE, the first
  // without a line. It is a quantity with a unit when it is read, so a unit left standing would
  // show here.
  ParamFile().write(dir.path(), 5);
  const test_support::Outcome out = companion::ringmodel(dir, {"check"});
  EXPECT_TRUE(has(out.out, "   6  mE        60-70  (no line)         not read: the file has no line for this record\n"))
      << out.out;
}

// Pins the layout of the table for the kinds of field: an integer of 12 columns, a real of 11, a
// short integer of 5 and a name of 12. Numbers stand at the right of their field and names at the
// left, with the blanks shown between the quotes.
TEST(Check, EveryRecordIsShownWithItsColumnsFieldValueAndUnit) {
  RunFolder dir;
  ParamFile().set(ts::kTU, "1.0D-16").write(dir.path());
  const test_support::Outcome out = companion::ringmodel(dir, {"check"});
  EXPECT_EQ(out.status, 0) << out.out;
  // The line feed at the front ties the match to the start of a row, and the one at the end shows
  // that nothing, such as a unit, follows the value.
  EXPECT_TRUE(has(out.out, "\n   1  nC        60-71  \"           2\"    2\n")) << out.out;
  EXPECT_TRUE(has(out.out, "\n  10  tU        60-70  \"    1.0D-16\"     1e-16                   s\n")) << out.out;
  EXPECT_TRUE(has(out.out, "\n  15  iPhs      60-64  \"    0\"           0\n")) << out.out;
  EXPECT_TRUE(has(out.out, "\n  20  snapFile  60-71  \"snap.dat    \"    \"snap.dat    \"\n")) << out.out;
}

// The outcome computed in memory is the end ringinit's run comes to: the same unbound circle
// with the same net pull, or a snapshot.
TEST(Check, TheOutcomeIsTheEndOfRingInitsRun) {
  // A model given by its circles and the charges on each. With an empty `radii` the radii are
  // computed; otherwise the text is the content of the radii file, one circle to a line.
  struct Model {
    const char* what;
    int circles, charges;
    std::string radii;  // a radii file, or computed radii
  };
  // The set needs bound and unbound models, since the loop compares different things for the two
  // endings. The three circles of 8 charges at 1.0, 1.2 and 1.4 are an unbound one.
  const Model models[] = {
      {"computed radii of 4 circles of 4 charges", 4, 4, ""},
      {"computed radii of 7 circles of 3 charges", 7, 3, ""},
      {"radii with growing gaps", 4, 6, "1 1.0\n2 2.5\n3 5.0\n4 9.0\n"},
      {"an inner circle far out", 3, 4, "1 9.0\n2 2.0\n3 3.0\n"},
      {"circles too close", 3, 8, "1 1.0\n2 1.2\n3 1.4\n"},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.what);
    const ts::ModelFolder dir(m.circles, m.charges, m.radii);
    // The check runs before ringinit, while the folder has neither report nor snapshot. Its
    // outcome must therefore come from its own computation and cannot be taken from what the run
    // leaves behind.
    const test_support::Outcome checked = companion::ringmodel(dir, {"check", "--json"});
    const nlohmann::json report = nlohmann::json::parse(checked.out);
    const test_support::Outcome ran = companion::ringinit(dir);
    // ringinit exits with 0 for an unbound circle too, so this only rules out a run that broke
    // down. The ending is told apart by the text of its output.
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string result = report["outcome"]["result"];
    if (has(ran.out, "*02Ko")) {
      EXPECT_EQ(result, "unbound") << checked.out;
      EXPECT_EQ(checked.status, 2);
      // ringinit prints the circle number right-aligned in 11 columns. Circle 3 needs 10 blanks
      // before its digit; with the padding in the match, circle 13 cannot pass for circle 3.
      const std::string J = "J = " + std::string(11 - std::to_string(int(report["outcome"]["circle"])).size(), ' ') +
                            std::to_string(int(report["outcome"]["circle"]));
      EXPECT_TRUE(has(ran.out, J)) << ran.out << J;
      char margin[64];
      // Printed with 15 decimals and then cut to 12 characters: -0.123456789012345 becomes
      // "-0.123456789", nine decimals. The last digits may differ between the two programs without
      // failing the test.
      std::snprintf(margin, sizeof margin, "%.15f", double(report["outcome"]["margin"]));
      EXPECT_TRUE(has(ran.out, std::string(margin).substr(0, 12))) << ran.out << margin;
    } else {
      EXPECT_EQ(result, "bound") << checked.out;
      // A bound model may still draw warnings, for instance for radii that do not increase, so
      // both 0 and 1 are accepted.
      EXPECT_LE(checked.status, 1);
      EXPECT_TRUE(dir.exists("snap.dat"));
      // The report's radius and period of that circle give its net pull: W^2 = R^3 / (nZ - As).
      const int J = report["outcome"]["circle"];
      // Index J and not J - 1: an entry ahead of the circles' rows shifts them by one. The
      // comparison of `circle` with J below guards this, and `at` throws if the report has too few
      // rows.
      std::istringstream row(run_test::records(dir.read("ErKoLmVa.dat")).at(static_cast<std::size_t>(J)));
      int circle = 0;
      double R = 0, W = 0;
      row >> circle >> R >> W;
      EXPECT_EQ(circle, J);
      // The relation above solved for the margin: R = 2 and W = 2 would give 8 / 4 = 2. The
      // tolerance is relative, 1e-12 of the expected value, because the margins of the models
      // differ in size.
      EXPECT_NEAR(double(report["outcome"]["margin"]), R * R * R / (W * W), 1e-12 * R * R * R / (W * W));
    }
  }
}

// A name a read would wait on, maybe for ever: one of the reading program's own streams, a
// pipe or FIFO. The check never waits: such a file is an error and is not read (a FIFO keeps
// what its writer gives for ringinit), and `new` does not write a file that names one.
TEST(Check, AFileAReadWouldWaitOnIsAnErrorAndIsNotRead) {
  // `said` is looked for in both output streams together, since a finding about a record belongs
  // to the report while a parameter file that cannot be used is refused with a plain program
  // message.
  struct Case {
    const char* what;
    ParamFile params;
    std::vector<std::string> args;
    std::string said;
  };
  // The two reasons are shared by the cases below, so the same wording is required whichever file
  // is concerned: parameter, radii or phase file.
  const std::string own = "it names a standard stream of the program that opens it";
  const std::string pipe = "it is a pipe or FIFO: a read waits for its writer";
  const Case cases[] = {
      {"the radii file named as standard output",
       ParamFile().set(ts::kIRad, 1).set(ts::kRadFile, "/dev/stdout"),
       {"check"},
       "error: record 14 (radFile), columns 60-71: the radii file \"/dev/stdout\": " + own},
      {"the radii file a FIFO",
       ParamFile().set(ts::kIRad, 1).set(ts::kRadFile, "fifo"),
       {"check"},
       "error: record 14 (radFile), columns 60-71: the radii file \"fifo\": " + pipe},
      {"the phase input file a FIFO",
       ParamFile().set(ts::kIPhsFile, 1),
       {"check"},
       "error: record 16 (iPhsFile), columns 60-64: the phase input file KoVaCfi0.dat: " + pipe},
      {"the parameter file named as standard input",
       ParamFile(),
       {"check", "/dev/stdin"},
       "ringmodel check: /dev/stdin: " + own},
      {"the parameter file a FIFO", ParamFile(), {"check", "fifo"}, "ringmodel check: fifo: " + pipe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    c.params.write(dir.path());
    // Both FIFOs exist in each case, whether or not the parameters name them. KoVaCfi0.dat is also
    // one when iPhsFile is not set, and must then not disturb the case under test.
    for (const char* name : {"fifo", "KoVaCfi0.dat"}) ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0644), 0);
    // A writer with something to say: a read would take it from ringinit.
    const int writer = ::open((dir.path() / "fifo").c_str(), O_RDWR | O_CLOEXEC);
    // Two records of six bytes each make the 12. They fit in the pipe's buffer, so the write
    // returns at once although nobody reads. The descriptor is open for reading as well, which on
    // Linux keeps the open from waiting for another process.
    ASSERT_EQ(::write(writer, "1 1.0\n2 2.0\n", 12), 12);
    // Standard input holds data too, so the case of /dev/stdin does not rest on an empty stream.
    const test_support::Outcome out = dir.run({.program = RINGMODEL_EXE, .args = c.args, .input = "1 1.0\n2 2.0\n"});
    EXPECT_EQ(out.status, 2) << out.out << out.err;
    EXPECT_TRUE(has(out.out + out.err, c.said)) << out.out << out.err;
    int waiting = 0;
    // FIONREAD gives the number of bytes still waiting in the pipe. It must be asked before the
    // descriptor is closed: once the last end is closed, the kernel drops what the FIFO held.
    EXPECT_EQ(::ioctl(writer, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 12) << "the FIFO was read";
    ::close(writer);
  }
  RunFolder dir;
  const test_support::Outcome made = companion::ringmodel(dir, {"new", "--radii", "/dev/stdout"});
  EXPECT_EQ(made.status, 2);
  EXPECT_TRUE(has(made.err, "the radii file \"/dev/stdout\": " + own)) << made.err;
  // The name has to be judged before anything is written; a parameter file left behind after the
  // refusal would make the next run wait on the stream.
  EXPECT_FALSE(dir.exists("KoVaLmp2.dat"));
}

// A snapshot the user may not mean to write: outside the folder of the run (record 20 can name
// any file), or over a file that is not a snapshot. The check warns; a snapshot of an earlier
// run, or an empty file, is replaced without a word.
TEST(Check, ASnapshotOutsideTheFolderOrOverAnotherFileIsAWarning) {
  // An empty `lines` stands for a name that must pass without a warning. The expected status
  // follows from it: 0 with no lines, otherwise 1.
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::string> lines;  // the warnings, or none
  };
  const std::string outside = "lies outside the folder of the run";
  const std::string other =
      "exists and is not a snapshot (it does not begin with a snapshot's header): the run "
      "replaces it";
  // The link is the telling case: its own name lies inside the folder, but the file it leads to is
  // outside and is a text file. It must draw both warnings, so the check has to judge the target
  // and not the name.
  const Case cases[] = {
      {"a text file outside", "../notes.txt", {outside, other}},
      {"a new file outside", "../new.snap", {outside}},
      {"a text file inside", "notes.txt", {other}},
      {"through a link that leads outside", "link.snap", {outside, other}},
      {"a snapshot of an earlier run", "old.snap", {}},
      {"an empty file", "empty.snap", {}},
      {"a new file in a folder inside", "sub/new.snap", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    ParamFile().write(dir.path());
    // A real run supplies the earlier snapshot, so its header is the one ringinit writes and not a
    // copy kept in the test. The renaming then frees snap.dat and gives the file the name used in
    // the table.
    ASSERT_EQ(companion::ringinit(dir, {}).status, 0);  // snap.dat, a snapshot
    std::filesystem::rename(dir.path() / "snap.dat", dir.path() / "old.snap");
    // Replaces the parameter file of the run above. It has to come after that run, which needs the
    // default snapshot name to produce snap.dat.
    ParamFile().set(ts::kSnapFile, c.name).write(dir.path());
    dir.write("../notes.txt", "my notes\n");
    dir.write("notes.txt", "my notes\n");
    dir.write("empty.snap", "");
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_symlink(dir.path().parent_path() / "notes.txt", dir.path() / "link.snap");
    // The state is taken last, after the link, the subfolder and the files are made, so that the
    // comparison below covers them.
    const test_support::FolderState before = test_support::folder_state(dir.path());
    const test_support::Outcome out = companion::ringmodel(dir, {"check"});
    EXPECT_EQ(out.status, c.lines.empty() ? 0 : 1) << out.out;
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(has(out.out, "warning: record 20 (snapFile), columns 60-71: the snapshot file \"" +
                                   std::string(c.name) + "\" " + line))
          << out.out;
    }
    std::size_t warned = 0;
    // Counts the warnings on record 20, so that one too many fails as well as one missing. The
    // step of one character moves the search past the match just found; without it the loop would
    // find the same place for ever.
    for (std::size_t at = 0; (at = out.out.find("warning: record 20", at)) != std::string::npos; ++at) ++warned;
    EXPECT_EQ(warned, c.lines.size()) << out.out;
    EXPECT_EQ(test_support::folder_state(dir.path()), before);
    // This file lies outside the folder whose state is compared, so its content is checked
    // separately.
    EXPECT_EQ(dir.read("../notes.txt"), "my notes\n");
  }
}

// The hint for a circle that is not bound is commands to run, not records to edit: run as they
// stand, they bind every circle and keep every other value of the file (ParamFile's values
// differ from those of `ringmodel new`: tR, the tilt, the header value, the snapshot's name).
TEST(Check, TheHintOfAnUnboundCircleIsCommandsThatBindIt) {
  // `radii` is empty when the circles' radii are computed. That choice also decides how many
  // commands the hint must hold.
  struct Case {
    const char* what;
    ParamFile params;
    std::string radii;  // the radii file the parameter file reads, if any
  };
  const Case cases[] = {
      {"computed radii", ts::circles(6, 4), ""},
      {"radii read from a file, too close", ts::circles(3, 8).set(ts::kIRad, 1), "1 1.0\n2 1.2\n3 1.4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    // The model lies in a subfolder while the commands are run from the folder above it. The hint
    // is therefore of use only if its commands carry the path to the model.
    std::filesystem::create_directory(dir.path() / "model");
    c.params.write(dir.path() / "model");
    if (!c.radii.empty()) dir.write("model/" + kRadii, c.radii);
    // Two runs of the check on the same file: the JSON form keeps the values to compare with at
    // the end, and the text form holds the hint as a user sees it.
    const test_support::Outcome before = companion::ringmodel(dir, {"check", "--json", "model/KoVaLmp2.dat"});
    ASSERT_EQ(nlohmann::json::parse(before.out)["outcome"]["result"], "unbound") << before.out;
    const test_support::Outcome checked = companion::ringmodel(dir, {"check", "model/KoVaLmp2.dat"});
    const std::size_t at = checked.out.find("hint: radii for which every circle is bound: ");
    ASSERT_NE(at, std::string::npos) << checked.out;
    // Cuts the output down to the hint's own line, then to the part that starts with the first
    // command. The searches below cannot then stray into other lines of the report.
    std::string hint = checked.out.substr(at, checked.out.find('\n', at) - at);
    hint = hint.substr(hint.find("ringmodel radii"));
    EXPECT_FALSE(has(hint, "record")) << hint;
    // The first command ends at the semicolon, or at the end of the hint if there is none, because
    // find then gives npos and substr takes the rest.
    std::vector<std::string> commands = {hint.substr(0, hint.find(';'))};
    if (const std::size_t then = hint.find("ringmodel new"); then != std::string::npos) {
      commands.push_back(hint.substr(then, hint.find(" (writes") - then));
    }
    // Computed radii need two commands: one writes a radii file, the other makes the parameter
    // file use it. A model that already reads its radii from a file needs only the first.
    EXPECT_EQ(commands.size(), c.radii.empty() ? 2u : 1u) << hint;
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      const std::vector<std::string> words = test_support::words(command);
      ASSERT_EQ(words.front(), "ringmodel");
      // The helper starts ringmodel itself, so the first word is left out. The commands run in the
      // order of the hint, and the assertion stops the test at one that fails, since what follows
      // would judge a half-changed model.
      const test_support::Outcome ran = companion::ringmodel(dir, {words.begin() + 1, words.end()});
      ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    }
    const test_support::Outcome after = companion::ringmodel(dir, {"check", "--json", "model/KoVaLmp2.dat"});
    const nlohmann::json was = nlohmann::json::parse(before.out), is = nlohmann::json::parse(after.out);
    EXPECT_EQ(is["outcome"]["result"], "bound") << after.out;
    // Records are numbered from 1 and the JSON array from 0, hence record - 1. All the others must
    // keep the value they had before the commands.
    for (int record = 1; record <= 21; ++record) {
      // Records 4 and 11 are not read; 13 and 14 now name the radii file.
      if (record == 4 || record == 11 || record == 13 || record == 14) continue;
      EXPECT_EQ(is["records"][record - 1]["value"], was["records"][record - 1]["value"]) << "record " << record;
    }
    // Index 12 is record 13, where 1 means that the radii are read from a file. It holds for both
    // cases: one had it from the start, the other gets it from the second command.
    EXPECT_EQ(is["records"][12]["value"], 1);
  }
}

// --get prints one record's value as ringinit reads it and nothing else, for a script: a name
// without its blanks, a real in its shortest form; a record that cannot be read is an error.
TEST(Check, GetPrintsTheValueOfOneRecordAlone) {
  struct Case {
    const char* what;
    ParamFile params;
    const char* variable;
    int status;
    std::string out, err;
  };
  // An unreadable qE, record 8, is an error just for the query that asks for it: kD, record 9, is
  // still printed with status 0. The real given as 2.5D-1 comes out as 0.25, and a blank name as
  // an empty line.
  const Case cases[] = {
      {"the snapshot's name", ParamFile(), "snapFile", 0, "snap.dat\n", ""},
      {"a blank name", ParamFile().set(ts::kSnapFile, ""), "snapFile", 0, "\n", ""},
      {"a count", ParamFile().set(ts::kNC, 7), "nC", 0, "7\n", ""},
      {"a real", ParamFile().set(ts::kTilt, "2.5D-1"), "tilt", 0, "0.25\n", ""},
      {"a record before one that fails", ParamFile().set(ts::kQE, "x"), "kD", 0, "1.11265e-19\n", ""},
      {"a record that fails", ParamFile().set(ts::kQE, "x"), "qE", 2, "",
       "ringmodel check: KoVaLmp2.dat: record 8 (qE) cannot be read: F6103 invalid real value\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder dir;
    c.params.write(dir.path());
    const test_support::Outcome out = companion::ringmodel(dir, {"check", "--get", c.variable});
    EXPECT_EQ(out.status, c.status);
    // Compared whole and not by a search: a script takes the output as the value, so one more word
    // or line would spoil it. On an error, standard output must stay empty.
    EXPECT_EQ(out.out, c.out);
    EXPECT_EQ(out.err, c.err);
  }
  RunFolder empty;
  const test_support::Outcome none = companion::ringmodel(empty, {"check", "--get", "snapFile"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "ringmodel check: KoVaLmp2.dat: file not found (F6416)\n");
  EXPECT_EQ(companion::ringmodel(empty, {"check", "--get", "nothing"}).status, 2);
}

// ringinit creates some missing files when it opens them. The check must report the name it was
// given and leave no empty file under it, which a later run would take for a parameter file.
TEST(Check, AMissingFileIsAnErrorAndIsNotCreated) {
  RunFolder dir;
  const test_support::Outcome out = companion::ringmodel(dir, {"check", "other.dat"});
  EXPECT_EQ(out.status, 2);
  EXPECT_EQ(out.err, "ringmodel check: other.dat: file not found (F6416)\n");
  EXPECT_FALSE(dir.exists("other.dat"));
}

// A blank name would be asked for on the console by the record layer: the check asks for
// nothing, however much standard input offers.
TEST(Check, ABlankNameIsAnErrorAndNothingIsAskedFor) {
  RunFolder dir;
  ParamFile().write(dir.path());
  // Covers an empty argument and one of blanks alone. A valid parameter file is in the folder and
  // standard input offers its name, so a check that did ask would find a file and go on; status 2
  // with no report shows that it did not.
  for (const char* name : {"", "   "}) {
    SCOPED_TRACE(std::string("'") + name + "'");
    const test_support::Outcome out =
        dir.run({.program = RINGMODEL_EXE, .args = {"check", name}, .input = "KoVaLmp2.dat\nKoVaLmp2.dat\n"});
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.out, "");
    EXPECT_TRUE(has(out.err, "is blank: name the parameter file")) << out.err;
  }
}

// Under an address-space limit the check comes to ringinit's ending: it says ringinit refuses
// the model exactly when ringinit does, and otherwise where ringinit's run ends.
TEST(Check, UnderAMemoryLimitTheOutcomeIsRingInitsEnding) {
  SKIP_WHERE_ADDRESS_LIMITS_FAIL();
  RunFolder dir;
  // A million charges in all, 1000 circles of 1000, make the memory needed large enough for the
  // limits to matter. nA is twice that number, so the nucleus has no shortage of nucleons.
  ParamFile().set(ts::kNC, 1000).set(ts::kNQ, 1000).set(ts::kNA, 2000000).write(dir.path());
  // The limits rise from 100 to 400 MB. The test does not fix where ringinit stops refusing the
  // model; it only asks that the check and ringinit agree at each limit.
  for (const rlim_t megabytes : {100, 200, 240, 400}) {
    SCOPED_TRACE(testing::Message() << megabytes << " MB");
    // A shift by 20 bits turns megabytes into bytes: 100 becomes 104857600. The same limits go to
    // both programs, otherwise their endings could not be compared.
    const test_support::Limits limited{.address_space = megabytes << 20};
    const test_support::Outcome checked =
        dir.run({.program = RINGMODEL_EXE, .args = {"check", "--json"}, .limits = limited});
    const nlohmann::json outcome = nlohmann::json::parse(checked.out)["outcome"];
    // No program is named here, so the helper runs its default, ringinit.
    const test_support::Outcome ran = dir.run({.limits = limited});
    // ringinit must end by itself: a process killed by a signal would give neither of the two
    // endings compared below.
    ASSERT_EQ(ran.signal, 0);
    if (has(ran.err, "not enough memory")) {
      EXPECT_EQ(outcome["result"], "refused") << checked.out;
    } else {
      ASSERT_TRUE(has(ran.out, "*02Ko")) << ran.out << ran.err;
      EXPECT_EQ(outcome["result"], "unbound") << checked.out;
      // When the memory suffices, the circle does not depend on the limit: it is 794 at each one
      // where the run gets that far.
      EXPECT_EQ(outcome["circle"], 794);
    }
  }
}

// The radii file exists only beside the parameter file, not in the folder the check is started
// from. Looking for it in the working folder would find it missing and give status 2 instead of a
// bound outcome.
TEST(Check, AFileElsewhereHasItsRadiiLookedForBesideIt) {
  RunFolder dir;
  std::filesystem::create_directory(dir.path() / "model");
  ParamFile().set(ts::kIRad, 1).write(dir.path() / "model");
  dir.write("model/" + kRadii, "1 1.0\n2 4.0\n");
  const test_support::Outcome out = companion::ringmodel(dir, {"check", "model/KoVaLmp2.dat"});
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_TRUE(has(out.out, "outcome: every circle bound")) << out.out;
}

}  // namespace
