// The radii designer: its search sums the push of the inner circles exactly as the model does,
// its designs pass the model's own reference evaluation with the margin, the outermost gap is
// the smallest that holds, and what cannot be bound is refused with the nearest count that can.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model/power.hpp"
#include "ringmodel/inner_push.hpp"
#include "ringmodel/radii_design.hpp"
#include "ringmodel/radii_model.hpp"
#include "ringmodel/radii_text.hpp"
#include "recio/numtext.hpp"

namespace {

using ringmodel::NoRadii;
using ringmodel::RadiiDesign;
using ringmodel::RadiiRequest;
using ringmodel::StartPhases;

std::uint64_t bits(double x) {
  std::uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

RadiiRequest request(std::int32_t nC, std::int32_t nQ, StartPhases phases = StartPhases::alternate,
                     double margin = 0.01) {
  RadiiRequest r;
  r.circles = nC;
  r.charges = nQ;
  r.phases = phases;
  r.margin = margin;
  return r;
}

// nZ - As of every circle by the model's reference loop, for radii as the file gives them back.
std::vector<double> reference_margins(const std::vector<double>& written, std::int32_t nQ, StartPhases phases) {
  const auto nC = static_cast<std::int32_t>(written.size());
  model::ModelState s = ringmodel::radii_model(nC, nQ, phases);
  for (std::int32_t I = 1; I <= nC; ++I) s.R(I) = written[static_cast<std::size_t>(I - 1)];
  model::Evaluation reference;
  reference.reference = true;
  const std::optional<model::UnboundCircle> unbound = model::coefficients_and_periods(s, reference);
  std::vector<double> margins;
  const std::int64_t last = unbound ? unbound->J : nC;
  for (std::int64_t J = 1; J <= last; ++J) {
    double As = 0.0;
    for (std::int64_t I = 1; I <= nC; ++I) As = As + s.A1(J, I);
    margins.push_back(static_cast<double>(s.nZ) - As);
  }
  return margins;
}

// The outermost circle has no circle outside it: the search's sum over the circles inside it is
// then the model's whole row, and must have its bits, on one thread or several.
TEST(InnerPush, OutermostRowHasTheBitsOfTheModel) {
  struct Case {
    std::int32_t nC, nQ;
  };
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{9, 7}, Case{12, 100}, Case{40, 1000}}) {
    SCOPED_TRACE(std::to_string(c.nC) + " circles of " + std::to_string(c.nQ));
    model::ModelState s = ringmodel::radii_model(c.nC, c.nQ, StartPhases::zero);
    std::vector<double> inner;
    double R = 0.7;
    for (std::int32_t I = 1; I <= c.nC; ++I) {
      s.R(I) = R;
      if (I < c.nC) inner.push_back(R);
      R = R * (1.0 + 0.37 / I);
    }
    std::vector<double> row(static_cast<std::size_t>(c.nC));
    const double As = model::reference_row(s, c.nC, row.data());
    for (int threads : {1, 2, 3}) {
      const ringmodel::InnerPush push(c.nQ, threads);
      EXPECT_EQ(bits(push.sum(inner, s.R(c.nC))), bits(As)) << threads << " threads";
      EXPECT_EQ(bits(push.own()), bits(row.back()));
    }
  }
}

TEST(RadiiDesign, EveryCircleKeepsTheMarginInTheModelsReferenceEvaluation) {
  struct Case {
    std::int32_t nC, nQ;
    StartPhases phases;
    double margin;
  };
  for (const Case c : {Case{1, 472, StartPhases::alternate, 0.01}, Case{2, 1, StartPhases::alternate, 0.01},
                       Case{8, 6, StartPhases::alternate, 0.01}, Case{12, 8, StartPhases::zero, 0.01},
                       Case{40, 20, StartPhases::alternate, 0.5}, Case{100, 100, StartPhases::zero, 0.01}}) {
    SCOPED_TRACE(std::to_string(c.nC) + " circles of " + std::to_string(c.nQ));
    RadiiRequest r = request(c.nC, c.nQ, c.phases, c.margin);
    std::int32_t placed = 1;
    const ringmodel::RadiiOutcome outcome = ringmodel::design_radii(r, [&](const ringmodel::DesignProgress& p) {
      if (p.stage == ringmodel::DesignProgress::Stage::placing) placed = p.done;
    });
    ASSERT_TRUE(std::holds_alternative<RadiiDesign>(outcome));
    const RadiiDesign& design = std::get<RadiiDesign>(outcome);
    ASSERT_EQ(design.circles.size(), static_cast<std::size_t>(c.nC));
    EXPECT_EQ(placed, c.nC);

    // The radii file as ringinit reads it, one record at a time.
    const std::string text = ringmodel::radii_text([&] {
      std::vector<double> R;
      for (const auto& circle : design.circles) R.push_back(circle.R);
      return R;
    }());
    std::vector<double> written;
    std::istringstream records(text);
    std::string number, radius;
    for (std::int32_t I = 1; I <= c.nC; ++I) {
      ASSERT_TRUE(records >> number >> radius);
      std::int32_t circle = 0;
      ASSERT_EQ(recio::parse_integer_text(number, circle), 0) << number;
      EXPECT_EQ(circle, I);
      double value = 0.0;
      ASSERT_EQ(recio::parse_real_text(radius, 0, value), 0) << radius;
      written.push_back(value);
    }
    EXPECT_FALSE(records >> number);

    const std::vector<double> margins = reference_margins(written, c.nQ, c.phases);
    ASSERT_EQ(margins.size(), design.circles.size());
    for (std::size_t i = 0; i < design.circles.size(); ++i) {
      const ringmodel::DesignedCircle& circle = design.circles[i];
      EXPECT_EQ(bits(written[i]), bits(circle.R)) << "circle " << i + 1;
      EXPECT_EQ(bits(margins[i]), bits(circle.margin)) << "circle " << i + 1;
      EXPECT_GE(circle.margin, c.margin) << "circle " << i + 1;
      EXPECT_LE(circle.R * circle.R * circle.R, r.maxCube);
      EXPECT_LE(1.0 / (circle.R * circle.R * circle.R), r.maxCube);
      if (i == 0) {
        EXPECT_EQ(circle.ratio, 0.0);
      } else {
        EXPECT_GT(circle.R, design.circles[i - 1].R);
        EXPECT_EQ(circle.ratio, circle.R / design.circles[i - 1].R);
      }
    }
  }
}

// Nothing outside the outermost circle helps it: with the charges in line, the gap below it is
// the smallest that keeps the margin, and a gap a thousandth smaller does not.
TEST(RadiiDesign, OutermostGapIsTheSmallestThatHolds) {
  for (const auto& [nC, nQ] : {std::pair{6, 3}, std::pair{30, 50}}) {
    SCOPED_TRACE(std::to_string(nC) + " circles of " + std::to_string(nQ));
    const RadiiRequest r = request(nC, nQ, StartPhases::zero);
    const auto outcome = ringmodel::design_radii(r);
    ASSERT_TRUE(std::holds_alternative<RadiiDesign>(outcome));
    const auto& circles = std::get<RadiiDesign>(outcome).circles;
    std::vector<double> R;
    for (const auto& c : circles) R.push_back(c.R);
    EXPECT_LT(circles.back().margin, r.margin * 1.01);

    const double gap = circles.back().ratio - 1.0;
    R.back() = R[R.size() - 2] * (1.0 + gap * 0.999);
    const std::vector<double> closer = reference_margins(R, nQ, StartPhases::zero);
    EXPECT_LT(closer.back(), r.margin);
  }
}

TEST(RadiiDesign, TooManyChargesAreRefusedWithTheCountsThatBind) {
  struct Case {
    std::int32_t nC, nQ;
    double margin;
    std::int32_t smallest, largest;
  };
  // One circle of nQ charges keeps nQ - S: 0.043 for 472, below zero from 473; 1 for a lone
  // charge, 1.75 for two, 2.42 for three, 2.08 for 459, 1.93 for 460; never more than 27.65
  // (174 charges).
  for (const Case c : {Case{1, 473, 0.01, 1, 472}, Case{5, 1000, 0.01, 1, 472}, Case{3, 2, 2.0, 3, 459},
                       Case{2, 100, 1000.0, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.nC) + " circles of " + std::to_string(c.nQ) + ", margin " + std::to_string(c.margin));
    const auto outcome = ringmodel::design_radii(request(c.nC, c.nQ, StartPhases::alternate, c.margin));
    ASSERT_TRUE(std::holds_alternative<NoRadii>(outcome));
    const NoRadii& no = std::get<NoRadii>(outcome);
    EXPECT_EQ(no.reason, NoRadii::Reason::charges);
    EXPECT_EQ(no.smallestCharges, c.smallest);
    EXPECT_EQ(no.largestCharges, c.largest);
    EXPECT_LE(no.ownMargin, c.margin);
  }
}

// In the full range of doubles a thousand circles of any count of charges fit; a narrower range
// shows the refusal: the count named binds within it, one circle more does not.
TEST(RadiiDesign, CirclesBeyondTheRangeAreRefusedWithTheLargestCountThatFits) {
  RadiiRequest r = request(40, 20);
  r.maxCube = 1e3;
  const auto outcome = ringmodel::design_radii(r);
  ASSERT_TRUE(std::holds_alternative<NoRadii>(outcome));
  const NoRadii& no = std::get<NoRadii>(outcome);
  ASSERT_EQ(no.reason, NoRadii::Reason::circles);
  ASSERT_GE(no.largestCircles, 2);
  ASSERT_LT(no.largestCircles, 40);

  r.circles = no.largestCircles;
  const auto fits = ringmodel::design_radii(r);
  ASSERT_TRUE(std::holds_alternative<RadiiDesign>(fits));
  for (const auto& c : std::get<RadiiDesign>(fits).circles) {
    EXPECT_LE(c.R * c.R * c.R, r.maxCube);
    EXPECT_LE(1.0 / (c.R * c.R * c.R), r.maxCube);
  }
  r.circles = no.largestCircles + 1;
  EXPECT_TRUE(std::holds_alternative<NoRadii>(ringmodel::design_radii(r)));
}

}  // namespace
