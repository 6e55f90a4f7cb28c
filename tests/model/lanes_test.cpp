// The coefficient sums one circle at a time, four at a time lane after lane, and four or eight at
// a time in vector registers: the same bits as the reference loop, on every processor. The vector
// lanes run only where the processor has them; elsewhere their case says that it was skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "model/coefficient_rows.hpp"
#include "model/coefficients.hpp"
#include "model_state.hpp"
#include "same_sums.hpp"

namespace {

struct Model {
  std::string name;
  model::ModelState state;
};

// Circles in and out of chunks of four, start phases shared by many circles or by none (more
// than 64 distinct ones), radii over decades, and radii a hair apart, where the power's argument
// comes near zero and its rounding near the midpoint between two results.
std::vector<Model> models() {
  std::vector<Model> list;
  for (const auto& [nC, nQ, iPhs] : {std::tuple{9, 13, 0}, std::tuple{40, 40, 0}, std::tuple{7, 5, 1}}) {
    model::Parameters p = model_test::parameters(nC, nQ);
    p.iPhs = iPhs;
    list.push_back({"pattern " + std::to_string(nC) + " x " + std::to_string(nQ), model_test::ready_for_coefficients(p)});
  }
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int nC : {23, 90}) {
    model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(nC, 11));
    for (int I = 1; I <= nC; ++I) {
      s.phi(I, 1) = (gen() % 3 == 0) ? 0.25 : 6.283185307179586 * unit(gen);
      s.R(I) = std::exp(unit(gen) * 8.0 - 2.0) * static_cast<double>(nC);
    }
    model::spread_phases(s);
    list.push_back({"random " + std::to_string(nC), s});
  }
  model::ModelState close = model_test::ready_for_coefficients(model_test::parameters(8, 6));
  for (int I = 1; I <= 8; ++I) {
    close.R(I) = 100.0 + std::ldexp(static_cast<double>(I), -40);
    close.phi(I, 1) = 0.01 * I;
  }
  model::spread_phases(close);
  list.push_back({"nearly touching", close});
  // Radii 2^320 apart: the power's argument of the inner circles' rows lies beyond the range of
  // the quick path, and those circles are formed one at a time.
  model::ModelState far = model_test::ready_for_coefficients(model_test::parameters(12, 5));
  for (int I = 1; I <= 12; ++I) far.R(I) = std::ldexp(1.0 + I / 16.0, I % 2 == 0 ? 320 : 0);
  list.push_back({"far apart", far});
  // Circles of their own counts and charges: a chunk takes circles of one count only, and the
  // circles left over of each count are pooled apart.
  std::vector<model_test::OwnCircle> own;
  for (int I = 1; I <= 29; ++I) {
    const std::int32_t charges[] = {2, 8, 8, 3, 1};
    const double charge[] = {-1.0, -1.0, -2.0, -0.5};
    own.push_back({charges[I % 5], charge[I % 4], 1.0 + (I % 3), 0.3 * I + 0.1 * unit(gen),
                   I % 2 == 0 ? 0.0 : 0.25 * (I % 3)});
  }
  list.push_back({"own counts and charges", model_test::own_circles(own, 90.0)});
  return list;
}

class Lanes : public testing::TestWithParam<model::Lanes> {};

TEST_P(Lanes, SameBitsAsTheReferenceLoop) {
  if (GetParam() == model::Lanes::Vector && !model::vector_lanes_available()) {
    GTEST_SKIP() << "this processor has no AVX2 with FMA: the vector lanes were not run here "
                    "(the portable lanes take the same four circles at a time)";
  }
  if (GetParam() == model::Lanes::Wide && !model::wide_lanes_available()) {
    GTEST_SKIP() << "this processor has no AVX-512: the wide lanes were not run here";
  }
  model::Evaluation reference;
  reference.reference = true;
  for (const Model& m : models()) {
    const model_test::Balance want = model_test::balance(m.state, reference);
    for (int threads : {1, 3}) {
      model::Evaluation e;
      e.lanes = GetParam();
      e.threads = threads;
      model_test::expect_same_bits(want, model_test::balance(m.state, e), m.name + ", " + std::to_string(threads) + " threads");
    }
  }
}

std::string lanes_name(const testing::TestParamInfo<model::Lanes>& lanes) {
  switch (lanes.param) {
    case model::Lanes::Single: return "Single";
    case model::Lanes::Portable: return "Portable";
    case model::Lanes::Vector: return "Vector";
    case model::Lanes::Wide: return "Wide";
    case model::Lanes::Auto: break;
  }
  return "Auto";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, Lanes,
                         testing::Values(model::Lanes::Single, model::Lanes::Portable, model::Lanes::Vector,
                                         model::Lanes::Wide, model::Lanes::Auto),
                         lanes_name);

TEST(LanesInUse, SideBySideWhereAskedAndTheVectorLanesOnlyWhereThereAreAny) {
  const bool vector = model::vector_lanes_available();
  const bool wide = model::wide_lanes_available();
  EXPECT_TRUE(vector || !wide);
  const model::Lanes four = vector ? model::Lanes::Vector : model::Lanes::Portable;
  EXPECT_EQ(model::lanes_in_use(model::Lanes::Single), model::Lanes::Single);
  EXPECT_EQ(model::lanes_in_use(model::Lanes::Portable), model::Lanes::Portable);
  EXPECT_EQ(model::lanes_in_use(model::Lanes::Vector), four);
  EXPECT_EQ(model::lanes_in_use(model::Lanes::Wide), wide ? model::Lanes::Wide : four);
  EXPECT_EQ(model::lanes_in_use(model::Lanes::Auto),
            wide ? model::Lanes::Wide : vector ? model::Lanes::Vector : model::Lanes::Single);

  // Lanes of four take whole chunks of one start phase, then of what is left; one at a time
  // takes none. 9 circles: five at start phase 0, four at the other.
  const model::ModelState s = model_test::ready_for_coefficients(model_test::parameters(9, 13));
  EXPECT_EQ(model::RowPlan(s, model::Lanes::Portable).chunks().size(), 2u);
  EXPECT_EQ(model::RowPlan(s, model::Lanes::Portable).single().size(), 1u);
  EXPECT_TRUE(model::RowPlan(s, model::Lanes::Single).chunks().empty());
  EXPECT_EQ(model::RowPlan(s, model::Lanes::Single).single().size(), 9u);
  // Eight lanes: 21 circles, eleven at start phase 0 and ten at the other, give a chunk of eight
  // of each, then of the five left over a chunk of four, and one circle alone.
  if (wide) {
    const model::RowPlan plan(model_test::ready_for_coefficients(model_test::parameters(21, 3)), model::Lanes::Wide);
    ASSERT_EQ(plan.chunks().size(), 3u);
    EXPECT_EQ(plan.chunks()[0].lanes, model::Lanes::Wide);
    EXPECT_EQ(plan.chunks()[1].lanes, model::Lanes::Wide);
    EXPECT_EQ(plan.chunks()[2].lanes, model::Lanes::Vector);
    EXPECT_EQ(plan.single().size(), 1u);
  }
  // Circles of two counts at one start phase: six of 2 and five of 8 give one chunk of four of
  // each count, never one of both, and the other three one at a time.
  std::vector<model_test::OwnCircle> two;
  for (int I = 1; I <= 11; ++I) two.push_back({I <= 6 ? 2 : 8, -1.0, 1.0, static_cast<double>(I), 0.0});
  const model::RowPlan mixed(model_test::own_circles(two, 30.0), model::Lanes::Portable);
  ASSERT_EQ(mixed.chunks().size(), 2u);
  EXPECT_EQ(mixed.chunks()[0].charges, 2);
  EXPECT_EQ(mixed.chunks()[1].charges, 8);
  EXPECT_EQ(mixed.single().size(), 3u);
}

}  // namespace
