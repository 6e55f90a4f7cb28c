#pragma once
// A parameter file for tests, built from field values. Every record has a label before its
// field and the value at the columns its format reads:
//   integer records (I12): right-aligned in columns 60 to 71;
//   real records (D11.5): right-aligned in columns 60 to 70;
//   option records 15 and 16 (I5): right-aligned in columns 60 to 64;
//   records 4 and 11 (D10.4): right-aligned in columns 3 to 12, the label after the field;
//   name records 14 and 20 (A12): left-aligned in columns 60 to 71.
// The default values describe a valid run: 2 circles of 3 charges, alternating start phases
// written to the phase output file, computed radii, snapshot file "snap.dat".
//
//   test_support::ParamFile file;
//   file.set(test_support::kNC, 4).set(test_support::kTU, "1.0D-16").write(dir);
//   file.write(dir, 20);               // only the first 20 records
//   file.line(test_support::kQE, "x");  // any text as the whole record
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

enum Record {
  kNC = 1, kNQ, kNA, kScratch4, kMP, kME, kMN, kQE, kKD, kTU, kScratch11, kDR, kIRad, kRadFile,
  kIPhs, kIPhsFile, kTR, kTilt, kHdrValue, kSnapFile, kTrlValue
};
inline constexpr int kRecords = 21;

class ParamFile {
 public:
  ParamFile() {
    set(kNC, 2).set(kNQ, 3).set(kNA, 12).set(kScratch4, "0.0");
    set(kMP, "1.67262D-27").set(kME, "9.10938D-31").set(kMN, "1.67493D-27");
    set(kQE, "1.60218D-19").set(kKD, "1.11265D-19").set(kTU, "1.0D-16");
    set(kScratch11, "0.0").set(kDR, "1.0").set(kIRad, 0).set(kRadFile, "radii.dat");
    set(kIPhs, 0).set(kIPhsFile, 0).set(kTR, "1.0").set(kTilt, "0.5").set(kHdrValue, "0.01");
    set(kSnapFile, "snap.dat").set(kTrlValue, 100);
  }

  // The field of `record` holds `text` (a number's digits, or a name), placed as above.
  ParamFile& set(int record, std::string_view text) {
    lines_.at(index(record)) = layout(record, text);
    return *this;
  }
  ParamFile& set(int record, std::int64_t value) { return set(record, std::to_string(value)); }
  ParamFile& set(int record, int value) { return set(record, static_cast<std::int64_t>(value)); }

  // The whole record is `text`, as it stands.
  ParamFile& line(int record, std::string text) {
    lines_.at(index(record)) = std::move(text);
    return *this;
  }

  // The first `records` records, each ended by a line feed.
  std::string text(int records = kRecords) const {
    std::string out;
    for (int r = 1; r <= records && r <= kRecords; ++r) out += lines_.at(index(r)) + "\n";
    return out;
  }

  // Writes "KoVaLmp2.dat" with the first `records` records into `dir`.
  void write(const std::filesystem::path& dir, int records = kRecords) const {
    std::ofstream out(dir / "KoVaLmp2.dat", std::ios::binary);
    out << text(records);
    if (!out) throw std::runtime_error("cannot write the parameter file");
  }

 private:
  static std::size_t index(int record) {
    if (record < 1 || record > kRecords) throw std::out_of_range("parameter record");
    return static_cast<std::size_t>(record - 1);
  }

  static std::string right(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
  }

  static std::string layout(int record, std::string_view value) {
    std::string label = "record " + std::to_string(record);
    if (record == kScratch4 || record == kScratch11) {
      return "  " + right(value, 10) + "  " + label;
    }
    label.resize(59, ' ');
    if (record == kIPhs || record == kIPhsFile) return label + right(value, 5);
    if (record == kRadFile || record == kSnapFile) {
      std::string name(value.substr(0, 12));
      name.resize(12, ' ');
      return label + name;
    }
    const bool integer = record == kNC || record == kNQ || record == kNA || record == kIRad ||
                         record == kTrlValue;
    return label + right(value, integer ? 12 : 11);
  }

  std::array<std::string, kRecords> lines_;
};

}  // namespace test_support
