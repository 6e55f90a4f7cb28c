// The table of parameter records that ringinit reads by and ringmodel writes and checks by:
// its columns are those its formats read, and a reading lists what each record held.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/parameters.hpp"
#include "recio/format.hpp"
#include "recio/status.hpp"
#include "support/files.hpp"
#include "support/param_file.hpp"

namespace {

// Lines of a text handed out one by one, then the end of the file.
formats::RecordSource lines_of(const std::string& text) {
  auto lines = std::make_shared<std::vector<std::string>>();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines->push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  auto next = std::make_shared<std::size_t>(0);
  return [lines, next](std::string& line) {
    if (*next >= lines->size()) return recio::err::kEndOfFile;
    line = (*lines)[(*next)++];
    return 0;
  };
}

TEST(ParameterTable, ColumnsAreThoseTheFormatReads) {
  int number = 0;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    SCOPED_TRACE(rec.number);
    EXPECT_EQ(rec.number, ++number);
    const recio::Format format(rec.format);
    ASSERT_TRUE(format.valid());
    ASSERT_EQ(format.descriptors().size(), 2u);
    const recio::Descriptor& skip = format.descriptors()[0];
    const recio::Descriptor& field = format.descriptors()[1];
    EXPECT_EQ(skip.kind, recio::Descriptor::Kind::Skip);
    EXPECT_EQ(rec.first_column, skip.width + 1);
    EXPECT_EQ(rec.last_column, skip.width + field.width);
    const int members = (rec.integer != nullptr) + (rec.real != nullptr) + (rec.name != nullptr);
    EXPECT_EQ(members, 1);
  }
}

// A new file's values are those of the bundled default example, and each physical constant's
// default is its physical value to the six significant digits its field holds.
TEST(ParameterTable, DefaultsAreTheBundledExampleAndThePhysicalValuesToTheirFieldsDigits) {
  const std::string text = test_support::read_file(std::string(RINGINIT_SOURCE_DIR) + "/examples/default/KoVaLmp2.dat");
  model::Parameters bundled;
  ASSERT_TRUE(formats::read_parameter_records(lines_of(text), bundled).ok());
  const model::Parameters defaults = formats::default_parameters();
  int physical = 0;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    SCOPED_TRACE(rec.number);
    if (rec.default_text.empty()) continue;
    if (rec.integer != nullptr) {
      EXPECT_EQ(defaults.*rec.integer, bundled.*rec.integer);
    } else if (rec.real != nullptr) {
      EXPECT_EQ(defaults.*rec.real, bundled.*rec.real);
    } else {
      EXPECT_EQ(defaults.*rec.name, bundled.*rec.name);
    }
    if (rec.physical != 0.0) {
      ++physical;
      char rounded[32];
      std::snprintf(rounded, sizeof rounded, "%.5e", rec.physical);
      EXPECT_EQ(defaults.*rec.real, std::strtod(rounded, nullptr));
    }
  }
  EXPECT_EQ(physical, 6);  // mP, mE, mN, qE, kD and tU
}

TEST(ParameterTable, LabelsLeaveTheFieldFreeAndEachOptionSetsItsOwnRecord) {
  std::set<std::string_view> options;
  for (const formats::ParameterRecord& rec : formats::parameter_records()) {
    SCOPED_TRACE(rec.number);
    EXPECT_FALSE(rec.label.empty());
    if (rec.first_column > 3) {
      EXPECT_LE(rec.label.size(), static_cast<std::size_t>(rec.first_column - 2));
    }
    // Records 15 and 16 are set together, by --phases.
    if (!rec.option.empty() && rec.number != formats::record::kIPhsFile) {
      EXPECT_TRUE(options.insert(rec.option).second);
    }
  }
  EXPECT_EQ(formats::record_name(formats::record::kRadFile), "record 14 (radFile)");
  EXPECT_EQ(formats::record_name(4), "record 4");
}

TEST(ParameterTable, ReadingPastAFailureListsEveryRecordAndNamesTheFirstFailure) {
  test_support::ParamFile file;
  file.set(test_support::kMP, "1.2.3").set(test_support::kTR, "x").set(test_support::kNC, 7);
  model::Parameters stopped, all;
  const formats::ParameterReading first = formats::read_parameter_records(lines_of(file.text()), stopped);
  const formats::ParameterReading every = formats::read_parameter_records(lines_of(file.text()), all, true);

  EXPECT_EQ(first.record, test_support::kMP);
  EXPECT_EQ(first.status, recio::err::kRealInvalid);
  EXPECT_EQ(first.records.size(), 5u);
  EXPECT_EQ(stopped.mE, 0.0);  // not read after the failure

  EXPECT_EQ(every.record, test_support::kMP);
  ASSERT_EQ(every.records.size(), 21u);
  EXPECT_EQ(every.records[test_support::kTR - 1].status, recio::err::kRealInvalid);
  EXPECT_EQ(all.mE, 9.10938e-31);
  EXPECT_EQ(all.mP, 0.0);  // a failed read leaves the variable as it was
  EXPECT_EQ(all.nC, 7);
  EXPECT_EQ(every.records[0].field, "           7");
  EXPECT_EQ(every.records[test_support::kSnapFile - 1].field, "snap.dat    ");
}

TEST(ParameterTable, AShortFileListsTheMissingRecordsAsEndOfFile) {
  model::Parameters par;
  const formats::ParameterReading r =
      formats::read_parameter_records(lines_of(test_support::ParamFile().text(19)), par, true);
  EXPECT_EQ(r.record, 20);
  EXPECT_EQ(r.status, recio::kEndOfFile);
  ASSERT_EQ(r.records.size(), 21u);
  EXPECT_FALSE(r.records[19].present);
  EXPECT_EQ(r.records[20].status, recio::kEndOfFile);
  EXPECT_TRUE(r.records[18].present);
}

}  // namespace
