#pragma once
// One row of the coefficient matrix: the push of every circle I on the first charge of circle
// J. The reference loop forms every term as written; the fast row forms the same terms with the
// same operations, bit for bit, but takes each cosine once per start phase and runs several
// circles I side by side.
//
// Circle I holds nQC(I) charges of qCC(I) each: its coefficient is the sum of the terms of its
// charges times its charge relative to qC (1 for ringinit's circles, where the product changes
// no bit), and the pull that holds circle J is the net pull qZ - As times the charge of circle
// J relative to qC.
#include <cstdint>
#include <vector>

#include "model/coefficient_lanes.hpp"
#include "model/state.hpp"

namespace model {

// Row J of A1 (row[I - 1] = A1(J,I)) and its sum As, term by term in the written order, the
// sum taken after each coefficient.
double reference_row(const ModelState& s, std::int64_t J, double* row);

// The sum As of row J as it stands in A1, in the order of the circles.
double row_sum(const ModelState& s, std::int64_t J);

// The charge of the charges of circle I relative to qC: qCC(I) / qC.
inline double relative_charge(const ModelState& s, std::int64_t I) { return s.qCC(I) / s.qC; }

// The net pull qZ - As toward the centre of a circle whose row sums to As (real(nZ) - As for
// ringinit, whose nucleus holds qZ = real(nZ)).
inline double net_pull(double qZ, double As) { return qZ - As; }

// The net pull of circle J, with As as row_sum gives it.
double net_pull(const ModelState& s, std::int64_t J);

// The pull that holds the charges of circle J on their circle when its row sums to As: the net
// pull times their relative charge. The circle is bound when it is positive.
inline double holding_pull(const ModelState& s, std::int64_t J, double As) {
  return net_pull(s.qZ, As) * relative_charge(s, J);
}

// Circles I of a row that the lanes take side by side, lane_width(lanes) of them, all of
// `charges` charges, with the group of each (the cosines of a group are shared by every circle
// whose start phase and count it holds).
struct Chunk {
  static constexpr int kMostCircles = 8;
  Lanes lanes = Lanes::Single;
  std::int64_t charges = 0;
  std::int64_t circle[kMostCircles] = {};
  std::int32_t group[kMostCircles] = {};
};

// The circles grouped by their start phase and count: equal start phases (bit for bit) and
// counts give equal phase rows, so the cosine of a phase difference depends only on the two
// groups and the charge. With lanes of four or eight, the circles are also cut into chunks that
// the lanes take side by side: whole chunks of one group first, then chunks of what is left
// over of each count, the widest first (eight lanes leave up to seven circles to chunks of
// four), and the rest one at a time.
class RowPlan {
 public:
  // `lanes` as lanes_in_use gives it.
  RowPlan(const ModelState& s, Lanes lanes);

  std::int32_t group_of(std::int64_t I) const { return group_[static_cast<std::size_t>(I - 1)]; }
  std::int64_t representative(std::int32_t g) const { return representative_[static_cast<std::size_t>(g)]; }
  std::int32_t groups() const { return static_cast<std::int32_t>(representative_.size()); }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  const std::vector<std::int64_t>& single() const { return single_; }
  Lanes lanes() const { return lanes_; }

 private:
  std::vector<std::int64_t> take_chunks(const std::vector<std::int64_t>& circles, std::int64_t charges);
  Lanes lanes_;
  std::vector<std::int32_t> group_;
  std::vector<std::int64_t> representative_;
  std::vector<Chunk> chunks_;         // several circles at a time
  std::vector<std::int64_t> single_;  // the circles left over, one at a time
};

// The working storage of one thread: the cosines of the phase differences for the start phase
// of the row last computed, by group and charge. `cosines` has room for every group of the plan.
struct RowWork {
  double* cosines = nullptr;
  bool ready = false;
  std::int32_t group = -1;
};

// Row J of A1 by the fast evaluation, with the same bits as reference_row. Arithmetic faults
// are not trapped here: the caller reads the exception flags.
void fast_row(const ModelState& s, const RowPlan& plan, std::int64_t J, RowWork& work, double* row);

}  // namespace model
