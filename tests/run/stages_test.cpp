// The run as its stages: the order in which they run and meet the files, for each way of
// setting the phases and radii and for each ending, whoever supplies the files (ringinit its
// folder, a check its memory). And how a report file tells the ending it was written at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recio/status.hpp"
#include "run/run.hpp"
#include "support/param_file.hpp"

namespace {

namespace ts = test_support;

// Files that note every call; the input files hold one value per circle.
class NotingFiles : public run::RunFiles {
 public:
  explicit NotingFiles(std::string parameters) : parameters_(std::move(parameters)) {}

  // Compared as one string, so a call that is missing, extra or out of place fails the case.
  std::string calls;  // "<stage", "stage>" and what the files were asked for, in order

  formats::ParameterReading read_parameters(model::Parameters& par) override {
    note("read parameters");
    auto lines = std::make_shared<std::vector<std::string>>();
    // Cuts the text into records without their newlines: "a\nb\n" gives "a" and "b". It relies on
    // every record, the last one included, ending in a newline.
    for (std::size_t at = 0; at < parameters_.size();) {
      const std::size_t end = parameters_.find('\n', at);
      lines->push_back(parameters_.substr(at, end - at));
      at = end + 1;
    }
    std::size_t next = 0;
    return formats::read_parameter_records(
        [&](std::string& line) {
          // The reader pulls one record per call: 0 says that a line was delivered, and the
          // end-of-file status answers every call after the last one.
          if (next >= lines->size()) return recio::err::kEndOfFile;
          line = (*lines)[next++];
          return 0;
        },
        par);
  }
  void report_parameter_failure(const model::Parameters&) override { note("*01 report"); }
  void read_start_phases(model::ModelState& s) override {
    note("read phases");
    // Sets only the first charge of each circle. Circles count from 1, and nC is known here
    // because the parameters are read in an earlier stage.
    for (std::int64_t I = 1; I <= s.par.nC; ++I) s.phi(I, 1) = 0.0;
  }
  void write_start_phases(const model::ModelState&) override { note("write phases"); }
  void read_radii(model::ModelState& s) override {
    note("read radii");
    // Radii 1, 4, 9 and so on: positive and growing outwards, so that the circles stay distinct.
    for (std::int64_t I = 1; I <= s.par.nC; ++I) s.R(I) = static_cast<double>(I * I);
  }
  // Noted once per circle when the radii are computed; a run that reads its radii makes neither
  // this call nor the next one.
  void radius_formed(const model::ModelState&, std::int64_t I) override { note("R" + std::to_string(I)); }
  void radii_formed() override { note("radii formed"); }
  void report_unbound_circle(const model::ModelState&, const model::UnboundCircle& c) override {
    note("*02 report of circle " + std::to_string(c.J));
  }
  void write_report_block(const model::ModelState&) override { note("report block"); }
  void write_snapshot(const model::ModelState&) override { note("snapshot"); }
  // The opening and closing notes bracket whatever is asked for during a stage, so the expected
  // strings also fix which stage makes each call.
  void stage_begins(run::Stage stage, model::ModelState&) override { note("<" + std::string(run::stage_name(stage))); }
  void stage_ended(run::Stage stage, const model::ModelState&) override { note(std::string(run::stage_name(stage)) + ">"); }

 private:
  // The separator goes only between notes, which is why the expected strings neither begin nor end
  // with one.
  void note(const std::string& call) { calls += (calls.empty() ? "" : " | ") + call; }
  std::string parameters_;
};

// Each case runs all stages in memory on a fresh state, then compares the notes with the expected
// sequence and checks the ending returned.
TEST(Stages, EachEndingMeetsTheFilesInTheOrderOfTheRun) {
  // The stages that every run passes once its parameters are read. It ends with a separator so
  // that a case can append its own stages; the tail below ends the sequence and has none.
  const std::string head = "<the parameters | read parameters | the parameters> | <the tables | the tables> | "
                           "<the model constants | the model constants> | ";
  const std::string tail = "<the report block | report block | the report block> | "
                           "<the particle set | the particle set> | <the centre-of-mass frame | the centre-of-mass frame> | "
                           "<the snapshot | snapshot | the snapshot>";
  struct Case {
    const char* what;
    ts::ParamFile file;
    run::Ending::Kind ending;
    std::string calls;
  };
  // The two failures report at different points. The *01 report comes after the parameter stage
  // has closed, and no other stage begins. The *02 report falls inside the coefficient stage,
  // after all six radii are formed, so the tail with the report block and the snapshot is absent.
  const Case cases[] = {
      {"computed radii, the start phases written", ts::ParamFile(), run::Ending::Kind::Normal,
       head + "<the phases | write phases | the phases> | <the radii | R1 | R2 | radii formed | the radii> | "
              "<the coefficients | the coefficients> | " + tail},
      {"radii and start phases read", ts::ParamFile().set(ts::kIRad, 1).set(ts::kIPhsFile, 1), run::Ending::Kind::Normal,
       head + "<the phases | read phases | the phases> | <the radii | read radii | the radii> | "
              "<the coefficients | the coefficients> | " + tail},
      {"a record that cannot be read (*01)", ts::ParamFile().set(ts::kMP, "1.2.3"), run::Ending::Kind::ParameterReadFailed,
       "<the parameters | read parameters | the parameters> | *01 report"},
      {"circle 6 of six circles of four charges not bound (*02)",
       ts::ParamFile().set(ts::kNC, 6).set(ts::kNQ, 4).set(ts::kNA, 48), run::Ending::Kind::UnboundCircle,
       head + "<the phases | write phases | the phases> | <the radii | R1 | R2 | R3 | R4 | R5 | R6 | radii formed | "
              "the radii> | <the coefficients | *02 report of circle 6 | the coefficients>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NotingFiles files(c.file.text());
    model::ModelState state;
    const run::Ending end = run::run(files, state);
    EXPECT_EQ(files.calls, c.calls);
    EXPECT_EQ(end.kind, c.ending);
    if (end.kind == run::Ending::Kind::ParameterReadFailed) {
      // The ending names the record that failed, here the one the case set to "1.2.3", which is
      // not a number.
      EXPECT_EQ(end.record, ts::kMP);
    }
    if (end.kind == run::Ending::Kind::UnboundCircle) {
      EXPECT_EQ(end.unbound.J, 6);
      // The net pull goes with the circle named in J; below zero, nothing holds the circle.
      EXPECT_LT(end.unbound.netPull, 0.0);
    }
  }
}

// The ending is told from a report's first record alone, without running a model.
TEST(Stages, AReportFileTellsTheEndingItWasWrittenAt) {
  struct Case {
    const char* first_record;
    run::Ending::Kind ending;
  };
  // Both failure messages are recognised with their values behind them. Either heading of an
  // ordinary report means a normal ending, and so does whatever is not a recognised failure: an
  // empty record, or " *01Ko" without the rest of its message, shows that the mark alone is not
  // enough.
  for (const Case c : {
           Case{" *01Ko Error reading file KoVaLmp2.dat ***            2           3", run::Ending::Kind::ParameterReadFailed},
           Case{" *02Ko Error: nZ - As .LE.DZI ***    -3.156630000000000 J =           6 R(J) ",
                run::Ending::Kind::UnboundCircle},
           Case{" Relative radii (R(I)/R0) of the circles and periods", run::Ending::Kind::Normal},
           Case{" Devided on R0 radii of the circles", run::Ending::Kind::Normal},
           Case{"", run::Ending::Kind::Normal},
           Case{" *01Ko", run::Ending::Kind::Normal},
       }) {
    SCOPED_TRACE(c.first_record);
    EXPECT_EQ(run::ending_of_report(c.first_record), c.ending);
  }
}

}  // namespace
