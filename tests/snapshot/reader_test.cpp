// Reading snapshot files: values come back as written, and a file that breaks the layout is
// refused with the line and the item that broke it.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "snapshot/snapshot_reader.hpp"
#include "support/snapshot_fixture.hpp"

namespace {

using snapshot::ReadError;
using snapshot::Snapshot;

snapshot::SnapshotOrError read_text(const std::string& text) {
  std::istringstream in(text);
  return snapshot::read_snapshot(in, "snap.dat");
}

using fixture::ring_text;

std::string with_token(const std::string& text, int token, const std::string& replacement,
                       long& line) {
  return fixture::with_token(text, token, replacement, &line);
}

// Token numbers: the header has 25 items, each particle record 16.
int particle_item(int particle, int item) { return 25 + (particle - 1) * 16 + item; }

TEST(SnapshotReader, GivesBackWhatWasWritten) {
  Snapshot written = fixture::ring_snapshot({.charges = 3, .tilt = 0.4});
  written.header.hdrValue = 0.125;
  written.trailer.trlValue = -7;
  auto read = read_text(fixture::snapshot_text(written));
  ASSERT_TRUE(std::holds_alternative<Snapshot>(read)) << std::get<ReadError>(read).what;
  const Snapshot& s = std::get<Snapshot>(read);
  EXPECT_EQ(s.header.nP, 4);
  EXPECT_EQ(s.header.nCube, 2);
  EXPECT_EQ(s.header.hdrValue, 0.125);
  EXPECT_EQ(s.header.kD, 1.11265e-19);
  EXPECT_EQ(s.trailer.trlValue, -7);
  EXPECT_EQ(s.trailer.nP, 4);
  EXPECT_EQ(s.trailer.lU, 4.86e-12);
  ASSERT_EQ(s.particles.size(), 4u);
  // Sixteen significant digits survive the text: within a few units of the 16th digit.
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& a = s.particles[k];
    const auto& b = written.particles[k];
    EXPECT_NEAR(a.pos.y, b.pos.y, 1e-15 * std::fabs(b.pos.y) + 1e-300);
    EXPECT_NEAR(a.vel.z, b.vel.z, 1e-15 * std::fabs(b.vel.z) + 1e-300);
    EXPECT_EQ(a.charge, b.charge);
    EXPECT_NEAR(a.mass, b.mass, 1e-15 * b.mass);
  }
  EXPECT_EQ(s.strayCount, 0);
}

TEST(SnapshotReader, TakesLineFeedEndsAndBlankLines) {
  std::string text = ring_text();
  std::string bare;
  for (char c : text) {
    if (c != '\r') bare += c;
  }
  bare.insert(bare.find('\n') + 1, "\n   \n");
  auto read = read_text(bare);
  ASSERT_TRUE(std::holds_alternative<Snapshot>(read)) << std::get<ReadError>(read).what;
  EXPECT_EQ(std::get<Snapshot>(read).particles.size(), 4u);
}

TEST(SnapshotReader, KeepsTheValuesOfUnusualSettingsAsNotes) {
  long line = 0;
  std::string text = with_token(ring_text(), 22, "0.75", line);  // header item 22, usually 0.5
  text = with_token(text, particle_item(2, 9), "1.5", line);     // a spare field of particle 2
  auto read = read_text(text);
  ASSERT_TRUE(std::holds_alternative<Snapshot>(read)) << std::get<ReadError>(read).what;
  const Snapshot& s = std::get<Snapshot>(read);
  ASSERT_EQ(s.strayCount, 2);
  EXPECT_EQ(s.strays[0].where, "header item 22");
  EXPECT_EQ(s.strays[0].value, 0.75);
  EXPECT_EQ(s.strays[1].where, "particle 2 item 9");
  EXPECT_EQ(s.strays[1].line, line);
}

TEST(SnapshotReader, ReadsTheTextsOfValuesThatAreNotNumbers) {
  long line = 0;
  auto read = read_text(with_token(ring_text(), particle_item(3, 5), "1#INF.................", line));
  ASSERT_TRUE(std::holds_alternative<Snapshot>(read)) << std::get<ReadError>(read).what;
  EXPECT_TRUE(std::isinf(std::get<Snapshot>(read).particles[2].vel.x));
}

struct BadItem {
  const char* name;
  int token;
  const char* replacement;
  const char* what;
};

class SnapshotReaderBadItem : public ::testing::TestWithParam<BadItem> {};

TEST_P(SnapshotReaderBadItem, NamesTheLineAndTheItem) {
  const BadItem& bad = GetParam();
  long line = 0;
  auto read = read_text(with_token(ring_text(), bad.token, bad.replacement, line));
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  const ReadError& e = std::get<ReadError>(read);
  EXPECT_EQ(e.line, line);
  EXPECT_EQ(e.what, bad.what);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SnapshotReaderBadItem,
    ::testing::Values(
        BadItem{"WordForReal", particle_item(1, 3), "abc",
                "particle record 1 item 3: expected a real, found 'abc'"},
        BadItem{"IntegerForReal", 2, "1", "header record item 2: expected a real, found the integer '1'"},
        BadItem{"RealForInteger", 20, "4.0",
                "header record item 20: expected an integer, found the real '4.0'"},
        BadItem{"ExponentWithoutDigits", particle_item(2, 1), "1.0E+",
                "particle record 2 item 1: expected a real, found '1.0E+'"},
        BadItem{"TwoPoints", particle_item(4, 16), "-1.0.0",
                "particle record 4 item 16: expected a real, found '-1.0.0'"},
        BadItem{"IntegerTooLarge", particle_item(5, 2), "2147483648",
                "trailer record item 2: the integer '2147483648' is beyond the 32-bit range"},
        BadItem{"RealTooLarge", particle_item(1, 1), "1.0E+999",
                "particle record 1 item 1: the real '1.0E+999' is beyond the range of a double"},
        BadItem{"NoParticles", 20, "0",
                "header item 20: the particle count 0 is not between 1 and 50000000"},
        // A terminal would act on these; the message shows them.
        BadItem{"ControlCharacters", particle_item(1, 3), "1.0\x1B]0;x\x07",
                "particle record 1 item 3: expected a real, found '1.0\\x1B]0;x\\x07'"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SnapshotReader, RefusesATruncatedFile) {
  std::string text = ring_text();
  // Cut after the 3rd line of particle record 3: the header takes 8 lines, a particle 6.
  std::size_t cut = 0;
  for (int lines = 0; lines < 8 + 2 * 6 + 3; ++lines) cut = text.find('\n', cut) + 1;
  auto read = read_text(text.substr(0, cut));
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  EXPECT_EQ(std::get<ReadError>(read).line, 23);
  EXPECT_EQ(std::get<ReadError>(read).what,
            "the file ends inside the particle record 3: item 10 of 16 is missing");

  auto empty = read_text("");
  ASSERT_TRUE(std::holds_alternative<ReadError>(empty));
  EXPECT_EQ(std::get<ReadError>(empty).line, 0);
  EXPECT_EQ(std::get<ReadError>(empty).what, "the file ends before the header record");
}

TEST(SnapshotReader, RefusesItemsBeyondARecordAndTextAfterTheTrailer) {
  std::string text = ring_text();
  std::size_t headerEnd = 0;
  for (int lines = 0; lines < 8; ++lines) headerEnd = text.find('\n', headerEnd) + 1;
  std::string longer = text.substr(0, headerEnd - 2) + "   7" + text.substr(headerEnd - 2);
  auto read = read_text(longer);
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  EXPECT_EQ(std::get<ReadError>(read).line, 8);
  EXPECT_EQ(std::get<ReadError>(read).what,
            "header record has only 25 items, found one more on its last line: '7' (every record "
            "begins on a line of its own: a program that reads a record at a time passes over "
            "the rest of the line)");

  auto after = read_text(text + "\r\n   1.0\r\n");
  ASSERT_TRUE(std::holds_alternative<ReadError>(after));
  EXPECT_EQ(std::get<ReadError>(after).line, 8 + 4 * 6 + 4 + 2);
  EXPECT_EQ(std::get<ReadError>(after).what, "unexpected text after the trailer record: '1.0'");
}

// LF and CR LF end lines; a carriage return anywhere else means lines that end in CR alone,
// said as such, in a short file and in one longer than a line may be.
TEST(SnapshotReader, SaysWhenLinesEndInCarriageReturnsAlone) {
  for (int charges : {3, 400}) {
    std::string text = fixture::snapshot_text(fixture::ring_snapshot({.charges = charges}));
    std::string crOnly;
    for (char c : text) {
      if (c != '\n') crOnly += c;
    }
    auto read = read_text(crOnly);
    ASSERT_TRUE(std::holds_alternative<ReadError>(read)) << charges;
    EXPECT_EQ(std::get<ReadError>(read).line, 1);
    EXPECT_EQ(std::get<ReadError>(read).what,
              "a carriage return stands inside the line: the file's lines end in CR alone; save "
              "it with LF or CR LF line ends");
  }
}

// The items of one record may stand on as many lines as they fill, but a record begins on a
// line of its own: two records on one line are refused, as a reader that takes a record at a
// time would lose the second.
TEST(SnapshotReader, ReadsARecordOverAnyLinesButNotTwoRecordsOnOne) {
  std::string text = ring_text();
  std::vector<std::string> items;
  std::istringstream words(text);
  for (std::string w; words >> w;) items.push_back(w);
  // Every item on a line of its own.
  std::string tall;
  for (const std::string& w : items) tall += w + "\n";
  auto read = read_text(tall);
  ASSERT_TRUE(std::holds_alternative<Snapshot>(read)) << std::get<ReadError>(read).what;
  EXPECT_EQ(std::get<Snapshot>(read).particles.size(), 4u);
  // Every item on one line.
  std::string flat;
  for (const std::string& w : items) flat += " " + w;
  auto one = read_text(flat + "\r\n");
  ASSERT_TRUE(std::holds_alternative<ReadError>(one));
  EXPECT_EQ(std::get<ReadError>(one).line, 1);
  EXPECT_EQ(std::get<ReadError>(one).what,
            "header record has only 25 items, found one more on its last line: '" + items[25] +
                "' (every record begins on a line of its own: a program that reads a record at a "
                "time passes over the rest of the line)");
}

// A stream whose device fails gives the text in pieces and then fails: a read error, never
// what looks like the end of the file.
TEST(SnapshotReader, AFailingStreamIsAReadError) {
  struct Failing : std::streambuf {
    std::string text;
    explicit Failing(std::string t) : text(std::move(t)) {
      setg(text.data(), text.data(), text.data() + 200);
    }
    int_type underflow() override { throw std::ios_base::failure("device failed"); }
  } buffer(ring_text());
  std::istream in(&buffer);
  auto read = snapshot::read_snapshot(in, "snap.dat");
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  EXPECT_EQ(std::get<ReadError>(read).line, 0);
  EXPECT_EQ(std::get<ReadError>(read).what, "cannot read the file");
}

TEST(SnapshotReader, PointsAtTheHeaderCountWhenRecordsAndCountDisagree) {
  long line = 0;
  auto fewer = read_text(with_token(ring_text(), 20, "3", line));
  ASSERT_TRUE(std::holds_alternative<ReadError>(fewer));
  EXPECT_EQ(std::get<ReadError>(fewer).what,
            "trailer record item 1: expected an integer, found the real '1.000000000000000E-004' "
            "(the header counts 3 particles: are there more particle records?)");

  auto more = read_text(with_token(ring_text(), 20, "5", line));
  ASSERT_TRUE(std::holds_alternative<ReadError>(more));
  EXPECT_EQ(std::get<ReadError>(more).what,
            "particle record 5 item 1: expected a real, found the integer '100' (the header "
            "counts 5 particles: is this the trailer record after particle 4?)");
}

}  // namespace
