#include "model/coefficient_rows.hpp"

#include <cmath>
#include <cstring>
#include <span>

#include "model/power.hpp"

namespace model {

double reference_row(const ModelState& s, std::int64_t J, double* row) {
  const std::int64_t nC = s.par.nC;
  double As = 0.0;
  const std::int64_t nQ = s.par.nQ;
  for (std::int64_t I = 1; I <= nC; ++I) {
    double A = 0.0;
    const double x = s.R(I) / s.R(J);
    for (std::int64_t K = 1; K <= nQ; ++K) {
      // The first charge of circle J does not push itself: its term is taken at the
      // opposite side of the circle, where it stays finite, and then dropped.
      const bool self = K == 1 && I == J;
      double dph = s.phi(I, K) - s.phi(J, 1);
      if (self) dph = s.pi;
      const double c = std::cos(dph) * x;
      double f = (1.0 - c) / pow15(((x * x) + 1.0) - c * 2.0);
      if (self) f = 0.0;
      A = A + f;
    }
    row[I - 1] = A;
    As = As + row[I - 1];
  }
  return As;
}

double row_sum(const ModelState& s, std::int64_t J) {
  const double* row = s.A1.row(J);
  double As = 0.0;
  for (std::int64_t I = 1; I <= s.par.nC; ++I) As = As + row[I - 1];
  return As;
}

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A count below 1 has no cosines: every group starts at the same (empty) place.
std::int64_t cosine_stride(const ModelState& s) { return s.par.nQ > 0 ? s.par.nQ : 0; }

// One circle I: the terms of row J from the cosines of its group.
double single_coefficient(const ModelState& s, std::int64_t J, std::int64_t I, const double* cosines) {
  const std::int64_t nQ = s.par.nQ;
  double A = 0.0;
  const double x = s.R(I) / s.R(J);
  for (std::int64_t K = 1; K <= nQ; ++K) {
    const bool self = K == 1 && I == J;
    const double c = (self ? kCosPi : cosines[K - 1]) * x;
    double f = (1.0 - c) / pow15(((x * x) + 1.0) - c * 2.0);
    if (self) f = 0.0;
    A = A + f;
  }
  return A;
}

}  // namespace

RowPlan::RowPlan(const ModelState& s, Lanes lanes) : lanes_(lanes) {
  const std::int64_t nC = s.par.nC;
  group_.assign(static_cast<std::size_t>(nC > 0 ? nC : 0), 0);
  std::vector<std::vector<std::int64_t>> members;
  for (std::int64_t I = 1; I <= nC; ++I) {
    std::int32_t g = 0;
    const double start = s.phi(I, 1);
    while (g < groups() && !same_bits(s.phi(representative(g), 1), start)) ++g;
    if (g == groups()) {
      representative_.push_back(I);
      members.emplace_back();
      // Many distinct start phases: stop looking for equals, every later circle is its own group.
      if (groups() > 64) {
        for (std::int64_t rest = I + 1; rest <= nC; ++rest) {
          group_[static_cast<std::size_t>(rest - 1)] = groups();
          representative_.push_back(rest);
          members.push_back({rest});
        }
        group_[static_cast<std::size_t>(I - 1)] = g;
        members[static_cast<std::size_t>(g)].push_back(I);
        break;
      }
    }
    group_[static_cast<std::size_t>(I - 1)] = g;
    members[static_cast<std::size_t>(g)].push_back(I);
  }
  if (lanes_ == Lanes::Single) {
    for (std::int64_t I = 1; I <= nC; ++I) single_.push_back(I);
    return;
  }
  // Whole chunks of one group share their cosines; the rest of every group is pooled.
  std::vector<std::int64_t> pooled;
  for (const auto& list : members) {
    for (std::int64_t I : take_chunks(list)) pooled.push_back(I);
  }
  single_ = take_chunks(pooled);
}

// Cuts the circles into chunks of four, in order; returns those left over.
std::vector<std::int64_t> RowPlan::take_chunks(const std::vector<std::int64_t>& circles) {
  std::size_t k = 0;
  for (; k + 4 <= circles.size(); k += 4) {
    Chunk c{};
    for (int l = 0; l < 4; ++l) {
      c.circle[l] = circles[k + static_cast<std::size_t>(l)];
      c.group[l] = group_of(c.circle[l]);
    }
    chunks_.push_back(c);
  }
  return std::vector<std::int64_t>(circles.begin() + static_cast<std::ptrdiff_t>(k), circles.end());
}

void fast_row(const ModelState& s, const RowPlan& plan, std::int64_t J, RowWork& work, double* row) {
  const std::int64_t nQ = s.par.nQ;
  const std::int64_t stride = cosine_stride(s);
  const std::int32_t gJ = plan.group_of(J);
  if (!work.ready || work.group != gJ) {
    // cos(phi(I,K) - phi(J,1)) for one circle I of every group.
    const double start = s.phi(J, 1);
    double* out = work.cosines;
    for (std::int32_t g = 0; g < plan.groups(); ++g) {
      const double* phases = &s.phi(plan.representative(g), 1);
      for (std::int64_t K = 1; K <= nQ; ++K) *out++ = std::cos(phases[K - 1] - start);
    }
    work.ready = true;
    work.group = gJ;
  }
  if (!plan.chunks().empty()) {
    four_at_a_time(s, J, std::span<const Chunk>(plan.chunks()), work.cosines, stride, plan.lanes(), row);
  }
  for (std::int64_t I : plan.single()) {
    row[I - 1] = single_coefficient(s, J, I, work.cosines + plan.group_of(I) * stride);
  }
}

}  // namespace model
