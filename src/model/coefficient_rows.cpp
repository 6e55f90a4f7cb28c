#include "model/coefficient_rows.hpp"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "model/lane_arithmetic.hpp"

namespace model {

double reference_row(const ModelState& s, std::int64_t J, double* row) {
  const std::int64_t nC = s.par.nC;
  double As = 0.0;
  for (std::int64_t I = 1; I <= nC; ++I) {
    double A = 0.0;
    const double x = s.R(I) / s.R(J);
    const std::int64_t nQ = s.nQC(I);
    for (std::int64_t K = 1; K <= nQ; ++K) {
      // The first charge of circle J does not push itself: its term is taken at the
      // opposite side of the circle, where it stays finite, and then dropped.
      const bool self = K == 1 && I == J;
      double dph = s.phi(I, K) - s.phi(J, 1);
      if (self) dph = s.pi;
      double f = coefficient_term<OneLane>(std::cos(dph), x, (x * x) + 1.0, pow15);
      if (self) f = 0.0;
      A = A + f;
    }
    row[I - 1] = A * relative_charge(s, I);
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

double net_pull(const ModelState& s, std::int64_t J) { return net_pull(s.qZ, row_sum(s, J)); }

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A count below 1 has no cosines: every group starts at the same (empty) place.
std::int64_t cosine_stride(const ModelState& s) { return s.par.nQ > 0 ? s.par.nQ : 0; }

}  // namespace

RowPlan::RowPlan(const ModelState& s, Lanes lanes) : lanes_(lanes) {
  const std::int64_t nC = s.par.nC;
  group_.assign(static_cast<std::size_t>(nC > 0 ? nC : 0), 0);
  std::vector<std::vector<std::int64_t>> members;
  for (std::int64_t I = 1; I <= nC; ++I) {
    std::int32_t g = 0;
    const double start = s.phi(I, 1);
    const std::int32_t charges = s.nQC(I);
    while (g < groups() && !(same_bits(s.phi(representative(g), 1), start) && s.nQC(representative(g)) == charges)) {
      ++g;
    }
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
  // Whole chunks of one group share their cosines; the rest of every group is pooled with
  // the rest of the groups of its count.
  std::vector<std::int64_t> poolCharges;
  std::vector<std::vector<std::int64_t>> pooled;
  for (const auto& list : members) {
    const std::int64_t charges = s.nQC(list.front());
    std::size_t pool = 0;
    while (pool < poolCharges.size() && poolCharges[pool] != charges) ++pool;
    if (pool == poolCharges.size()) {
      poolCharges.push_back(charges);
      pooled.emplace_back();
    }
    for (std::int64_t I : take_chunks(list, charges)) pooled[pool].push_back(I);
  }
  for (std::size_t pool = 0; pool < pooled.size(); ++pool) {
    for (std::int64_t I : take_chunks(pooled[pool], poolCharges[pool])) single_.push_back(I);
  }
}

// Cuts the circles, all of `charges` charges, into chunks, in order, the widest first; returns
// those left over.
std::vector<std::int64_t> RowPlan::take_chunks(const std::vector<std::int64_t>& circles, std::int64_t charges) {
  std::size_t k = 0;
  for (const Lanes lanes : {lanes_, Lanes::Vector}) {
    const auto width = static_cast<std::size_t>(lane_width(lanes));
    for (; k + width <= circles.size(); k += width) {
      Chunk c;
      c.lanes = lanes;
      c.charges = charges;
      for (std::size_t l = 0; l < width; ++l) {
        c.circle[l] = circles[k + l];
        c.group[l] = group_of(c.circle[l]);
      }
      chunks_.push_back(c);
    }
    // Only eight lanes leave enough over for a chunk of four, in the four lanes that every
    // processor with eight has.
    if (lanes_ != Lanes::Wide) break;
  }
  return std::vector<std::int64_t>(circles.begin() + static_cast<std::ptrdiff_t>(k), circles.end());
}

void fast_row(const ModelState& s, const RowPlan& plan, std::int64_t J, RowWork& work, double* row) {
  const std::int64_t stride = cosine_stride(s);
  const std::int32_t gJ = plan.group_of(J);
  if (!work.ready || work.group != gJ) {
    // cos(phi(I,K) - phi(J,1)) for one circle I of every group.
    const double start = s.phi(J, 1);
    for (std::int32_t g = 0; g < plan.groups(); ++g) {
      const std::int64_t I = plan.representative(g);
      const double* phases = &s.phi(I, 1);
      double* out = work.cosines + g * stride;
      for (std::int64_t K = 1; K <= s.nQC(I); ++K) *out++ = std::cos(phases[K - 1] - start);
    }
    work.ready = true;
    work.group = gJ;
  }
  const double RJ = s.R(J);
  for (const Chunk& chunk : plan.chunks()) {
    const int width = lane_width(chunk.lanes);
    double RI[Chunk::kMostCircles];
    const double* cos[Chunk::kMostCircles];
    bool self[Chunk::kMostCircles];
    for (int l = 0; l < width; ++l) {
      RI[l] = s.R(chunk.circle[l]);
      cos[l] = work.cosines + chunk.group[l] * stride;
      self[l] = chunk.circle[l] == J;
    }
    double out[Chunk::kMostCircles];
    side_by_side(chunk.lanes, RI, RJ, cos, self, chunk.charges, out);
    for (int l = 0; l < width; ++l) row[chunk.circle[l] - 1] = out[l] * relative_charge(s, chunk.circle[l]);
  }
  for (std::int64_t I : plan.single()) {
    const double* cos = work.cosines + plan.group_of(I) * stride;
    row[I - 1] = one_circle(s.R(I), RJ, cos, s.nQC(I), I == J) * relative_charge(s, I);
  }
}

}  // namespace model
