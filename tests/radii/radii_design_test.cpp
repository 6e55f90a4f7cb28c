// The radii designer: its search sums the push of the inner circles exactly as the model does,
// its designs pass the model's own reference evaluation with the margin, and for circles of
// their own counts and charges about any nucleus a net pull summed apart in long double; the
// outermost gap is the smallest that holds, and what cannot be bound is refused with the
// nearest count, or nucleus, that can.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "inputs/radii_text.hpp"
#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model/power.hpp"
#include "model/ring_average.hpp"
#include "model/ring_model.hpp"
#include "radii/inner_push.hpp"
#include "radii/radii_design.hpp"
#include "radii/radii_model.hpp"
#include "radii/radii_words.hpp"
#include "recio/numtext.hpp"
#include "support/ring_sums.hpp"

namespace {

using radii::NoRadii;
using radii::RadiiDesign;
using radii::RadiiRequest;
using radii::StartPhases;

// A radius as ringinit reads it back from the radii file.
double read_back(double R) {
  double value = 0.0;
  EXPECT_EQ(recio::parse_real_text(inputs::radius_text(R), 0, value), 0);
  return value;
}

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
  model::ModelState s = radii::radii_model(nC, nQ, phases);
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

// A ring model of circles of `counts` charges of `charge` each (-1: electrons) about a nucleus
// of `Z`, in the units of the default example; no radii yet.
model::RingModel ring(const std::vector<std::int32_t>& counts, double Z, StartPhases phases = StartPhases::alternate,
                      const std::vector<double>& charges = {}) {
  RadiiRequest r = request(1, 1, phases);
  model::RingModel m = radii::ring_request(r).model;
  m.circles.clear();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    model::RingCircle c;
    c.charges = counts[i];
    c.charge = i < charges.size() ? charges[i] : -1.0;
    c.mass = m.par.mE;
    m.circles.push_back(c);
  }
  m.nucleus.charge = Z;
  return m;
}

// qZ - As of every circle of `m` at the radii `R`: by the model's reference loop, or by its
// balance averaged over the relative phases.
std::vector<double> model_margins(model::RingModel m, const std::vector<double>& R, bool averaged) {
  for (std::size_t i = 0; i < R.size(); ++i) m.circles[i].R = R[i];
  model::ModelState s = model::ring_balance_state(m);
  model::Evaluation reference;
  reference.reference = true;
  const std::optional<model::UnboundCircle> unbound =
      averaged ? model::averaged_coefficients_and_periods(s) : model::coefficients_and_periods(s, reference);
  std::vector<double> margins;
  const std::int64_t last = unbound ? unbound->J : s.par.nC;
  for (std::int64_t J = 1; J <= last; ++J) margins.push_back(model::net_pull(s, J));
  return margins;
}

using Real = long double;
using ring_sums::kPi;

// The net pull on the first charge of circle j (from 0) of `m` at the radii R, summed apart from
// the model: every charge placed in the plane by the rule of the start phases (a phase given,
// else 0 for odd circles and, when they alternate, half the circle's spacing for even ones;
// charge K at the start phase plus (K - 1) 2 pi / n), the push of each along the radius of the
// charge pulled, in units of the pull of one elementary charge at the centre.
Real net_pull_apart(const model::RingModel& m, const std::vector<double>& R, std::size_t j) {
  const auto start = [&](std::size_t i) -> Real {
    const model::RingCircle& c = m.circles[i];
    if (c.start) return *c.start;
    return m.par.iPhs != 1 && i % 2 == 1 ? kPi / c.charges : 0.0L;
  };
  const Real rJ = R[j], tx = rJ * std::cos(start(j)), ty = rJ * std::sin(start(j));
  Real push = 0.0L;
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    const model::RingCircle& c = m.circles[i];
    for (std::int32_t K = 0; K < c.charges; ++K) {
      if (i == j && K == 0) continue;
      const Real phi = start(i) + 2.0L * kPi * K / c.charges;
      const Real dx = tx - R[i] * std::cos(phi), dy = ty - R[i] * std::sin(phi);
      const Real d = std::sqrt(dx * dx + dy * dy);
      push += -static_cast<Real>(c.charge) * (dx * tx + dy * ty) / rJ / (d * d * d) * rJ * rJ;
    }
  }
  return m.nucleus.charge - push;
}

using ring_sums::screening;

// The outermost circle has no circle outside it: the search's sum over the circles inside it is
// then the model's whole row, and must have its bits, on one thread or several; for circles of
// one count of electrons and for circles of their own counts and charges alike.
TEST(InnerPush, OutermostRowHasTheBitsOfTheModel) {
  struct Case {
    std::vector<std::int32_t> counts;
    std::vector<double> charges;
  };
  const std::vector<Case> cases = {
      {{1}, {}},
      {{2, 2, 2}, {}},
      {std::vector<std::int32_t>(9, 7), {}},
      {std::vector<std::int32_t>(12, 100), {}},
      {std::vector<std::int32_t>(40, 1000), {}},
      {{2, 8}, {}},
      {{2, 8, 8, 18, 1}, {-1.0, -2.0, -1.0, -0.5, -3.0}},
      {[] {  // runs of counts longer and shorter than a block of the threads
         std::vector<std::int32_t> counts(70, 5);
         counts.insert(counts.end(), 3, 9);
         counts.insert(counts.end(), 80, 4);
         return counts;
       }(),
       {}},
  };
  for (const Case& c : cases) {
    const auto nC = static_cast<std::int64_t>(c.counts.size());
    SCOPED_TRACE(std::to_string(nC) + " circles, the first of " + std::to_string(c.counts.front()));
    model::RingModel m = ring(c.counts, 1000.0, StartPhases::zero, c.charges);
    std::vector<double> inner;
    double R = 0.7;
    for (std::int64_t I = 1; I <= nC; ++I) {
      m.circles[static_cast<std::size_t>(I - 1)].R = R;
      if (I < nC) inner.push_back(R);
      R = R * (1.0 + 0.37 / static_cast<double>(I));
    }
    const model::ModelState s = model::ring_balance_state(m);
    std::vector<double> row(static_cast<std::size_t>(nC));
    const double As = model::reference_row(s, nC, row.data());
    for (int threads : {1, 2, 3}) {
      const radii::InnerPush push(s, threads);
      EXPECT_EQ(bits(push.sum(nC, inner, s.R(nC))), bits(As)) << threads << " threads";
      EXPECT_EQ(bits(push.own(nC)), bits(row.back()));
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
    const radii::RadiiOutcome outcome = radii::design_radii(r, [&](const radii::DesignProgress& p) {
      if (p.stage == radii::DesignProgress::Stage::placing) placed = p.done;
    });
    ASSERT_TRUE(std::holds_alternative<RadiiDesign>(outcome));
    const RadiiDesign& design = std::get<RadiiDesign>(outcome);
    ASSERT_EQ(design.circles.size(), static_cast<std::size_t>(c.nC));
    EXPECT_EQ(placed, c.nC);

    // The radii file as ringinit reads it, one record at a time.
    const std::string text = inputs::radii_text([&] {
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
      const radii::DesignedCircle& circle = design.circles[i];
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
    const auto outcome = radii::design_radii(r);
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
    const auto outcome = radii::design_radii(request(c.nC, c.nQ, StartPhases::alternate, c.margin));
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
  const auto outcome = radii::design_radii(r);
  ASSERT_TRUE(std::holds_alternative<NoRadii>(outcome));
  const NoRadii& no = std::get<NoRadii>(outcome);
  ASSERT_EQ(no.reason, NoRadii::Reason::circles);
  ASSERT_GE(no.largestCircles, 2);
  ASSERT_LT(no.largestCircles, 40);

  r.circles = no.largestCircles;
  const auto fits = radii::design_radii(r);
  ASSERT_TRUE(std::holds_alternative<RadiiDesign>(fits));
  for (const auto& c : std::get<RadiiDesign>(fits).circles) {
    EXPECT_LE(c.R * c.R * c.R, r.maxCube);
    EXPECT_LE(1.0 / (c.R * c.R * c.R), r.maxCube);
  }
  r.circles = no.largestCircles + 1;
  EXPECT_TRUE(std::holds_alternative<NoRadii>(radii::design_radii(r)));
}

// Circles of their own counts and charges about a nucleus of any charge: every circle keeps the
// margin in the model's reference evaluation (or its averaged balance, when the design is
// weighed by it) and, summed apart, at the start phases the run will use.
TEST(RingRadiiDesign, EveryCircleOfItsOwnKeepsTheMargin) {
  struct Case {
    std::vector<std::int32_t> counts;
    double Z;
    StartPhases phases;
    std::vector<double> charges;
    double margin;
    bool averaged;
  };
  const std::vector<Case> cases = {
      {{2, 8}, 10.0, StartPhases::alternate, {}, 0.01, false},  // neon-like
      {{2, 8}, 10.0, StartPhases::zero, {}, 0.01, true},        // the same, weighed averaged
      {{2, 1}, 3.0, StartPhases::alternate, {}, 0.01, false},   // lithium
      {{8, 2}, 10.0, StartPhases::alternate, {}, 0.01, false},  // the larger count inside
      {{6, 6}, 24.0, StartPhases::alternate, {}, 0.01, false},  // an ion
      {{1, 3, 5, 7, 9}, 30.0, StartPhases::zero, {}, 0.5, false},
      {{4, 4, 4}, 20.0, StartPhases::alternate, {-1.0, -2.0, -1.0}, 0.01, false},
      {{2, 8, 18, 32}, 60.0, StartPhases::alternate, {}, 0.01, false},
  };
  for (const Case& c : cases) {
    radii::RingRadiiRequest r;
    r.model = ring(c.counts, c.Z, c.phases, c.charges);
    r.margin = c.margin;
    r.averaged = c.averaged;
    SCOPED_TRACE(radii::circles_text(r.model) + " about " + std::to_string(c.Z));
    const radii::RadiiOutcome outcome = radii::design_ring_radii(r);
    ASSERT_TRUE(std::holds_alternative<RadiiDesign>(outcome))
        << radii::no_radii_message(r, std::get<NoRadii>(outcome));
    const RadiiDesign& design = std::get<RadiiDesign>(outcome);
    ASSERT_EQ(design.circles.size(), c.counts.size());
    std::vector<double> R;
    for (const auto& circle : design.circles) R.push_back(circle.R);
    for (std::size_t i = 0; i < R.size(); ++i) {
      EXPECT_EQ(read_back(R[i]), R[i]) << "circle " << i + 1;
      if (i > 0) {
        EXPECT_GT(R[i], R[i - 1]) << "circle " << i + 1;
      }
    }
    const std::vector<double> margins = model_margins(r.model, R, c.averaged);
    ASSERT_EQ(margins.size(), R.size());
    for (std::size_t i = 0; i < R.size(); ++i) {
      EXPECT_EQ(bits(margins[i]), bits(design.circles[i].margin)) << "circle " << i + 1;
      EXPECT_GE(margins[i], c.margin) << "circle " << i + 1;
      if (!c.averaged) {
        EXPECT_GT(static_cast<double>(net_pull_apart(r.model, R, i)), c.margin * (1.0 - 1e-9)) << "circle " << i + 1;
      }
    }
  }
}

// A circle that no gap lets keep the margin is named with what it keeps, the nucleus charge less
// the charge inside it less its own push s_n, and the nucleus above which every circle would:
// a nucleus a little above binds, a little below does not.
TEST(RingRadiiDesign, ACircleTheNucleusCannotHoldIsNamedWithTheNucleusThatWould) {
  struct Case {
    std::vector<std::int32_t> counts;
    double Z;
    std::int32_t circle;
    Real keeps;  // at most, however wide the gaps
  };
  const Case cases[] = {
      {{2, 8}, 4.0, 2, 4.0L - 2.0L - screening(8)},
      {{8, 2}, 8.0, 2, 8.0L - 8.0L - screening(2)},
      {{3, 3, 3}, 6.5, 3, 6.5L - 6.0L - screening(3)},
      {{12}, 3.0, 1, 3.0L - screening(12)},
  };
  for (const Case& c : cases) {
    radii::RingRadiiRequest r;
    r.model = ring(c.counts, c.Z);
    SCOPED_TRACE(radii::circles_text(r.model) + " about " + std::to_string(c.Z));
    const radii::RadiiOutcome outcome = radii::design_ring_radii(r);
    ASSERT_TRUE(std::holds_alternative<NoRadii>(outcome));
    const NoRadii& no = std::get<NoRadii>(outcome);
    EXPECT_EQ(no.reason, NoRadii::Reason::charges);
    EXPECT_EQ(no.circle, c.circle);
    EXPECT_NEAR(no.ownMargin, static_cast<double>(c.keeps), 1e-12);
    const double least = c.Z + r.margin - static_cast<double>(c.keeps);
    EXPECT_NEAR(no.leastNucleus, least, 1e-12);
    EXPECT_EQ(no.smallestCharges, 0);
    const std::string message = radii::no_radii_message(r, no);
    EXPECT_NE(message.find("circle " + std::to_string(c.circle)), std::string::npos) << message;

    r.model.nucleus.charge = least - 1e-6;
    EXPECT_TRUE(std::holds_alternative<NoRadii>(radii::design_ring_radii(r)));
    r.model.nucleus.charge = least + 0.5;
    EXPECT_TRUE(std::holds_alternative<RadiiDesign>(radii::design_ring_radii(r)));
  }
}

}  // namespace
