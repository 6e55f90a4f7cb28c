#pragma once
// The forecast's force kernel, written once over the lane types of inspect/lanes.hpp: the
// Coulomb force of every pair (i, j) with i in a range of rows and j after i, added to both
// particles, so that each pair is evaluated once. Rows are taken four at a time, so that each
// block of lanes j is loaded and its forces stored once for four rows. It need not give the
// same bits on every processor: it uses fused multiply-adds where the lanes have them.
#include <cstddef>

#include "snapshot/lanes.hpp"

namespace forecast::kernel {

// The particles' positions and charges, one array per component.
struct Cloud {
  const double* x;
  const double* y;
  const double* z;
  const double* q;
  std::size_t n;
};

// Force sums: q_i sum_j q_j (r_i - r_j) / |r_i - r_j|^3, one array per component.
struct Sums {
  double* x;
  double* y;
  double* z;
};

// R particles whose pairs with the particles after them are being summed, each in every lane.
template <typename L, std::size_t R>
struct Rows {
  typename L::V x[R], y[R], z[R], q[R], fx[R], fy[R], fz[R];
};

template <typename L, std::size_t R>
inline Rows<L, R> rows_at(const Cloud& c, std::size_t i) {
  Rows<L, R> rows;
  for (std::size_t r = 0; r < R; ++r) {
    rows.x[r] = L::same(c.x[i + r]);
    rows.y[r] = L::same(c.y[i + r]);
    rows.z[r] = L::same(c.z[i + r]);
    rows.q[r] = L::same(c.q[i + r]);
    rows.fx[r] = rows.fy[r] = rows.fz[r] = L::same(0.0);
  }
  return rows;
}

// The pairs of the rows with the particles j .. j + width - 1: the rows' forces gather in their
// lanes, the particles' are taken from their sums. With `Energy`, q_i q_j / r is added up too.
template <typename L, std::size_t R, bool Energy>
inline void pairs_with(Rows<L, R>& rows, const Cloud& c, std::size_t j, const Sums& f, typename L::V& energy) {
  using V = typename L::V;
  const V xj = L::load(c.x + j), yj = L::load(c.y + j), zj = L::load(c.z + j), qj = L::load(c.q + j);
  V gx = L::same(0.0), gy = gx, gz = gx;
  // Unrolled, so that the rows stay in registers.
#pragma GCC unroll 8
  for (std::size_t r = 0; r < R; ++r) {
    const V dx = L::sub(rows.x[r], xj), dy = L::sub(rows.y[r], yj), dz = L::sub(rows.z[r], zj);
    const V r2 = L::mul_add(dz, dz, L::mul_add(dy, dy, L::mul(dx, dx)));
    // q_i q_j / r^3, and nothing for two particles at one place.
    const V w = L::zero_where(L::equal(r2, L::same(0.0)), L::div(L::mul(rows.q[r], qj), L::mul(r2, L::sqrt(r2))));
    const V px = L::mul(w, dx), py = L::mul(w, dy), pz = L::mul(w, dz);
    rows.fx[r] = L::add(rows.fx[r], px);
    rows.fy[r] = L::add(rows.fy[r], py);
    rows.fz[r] = L::add(rows.fz[r], pz);
    gx = L::add(gx, px);
    gy = L::add(gy, py);
    gz = L::add(gz, pz);
    if constexpr (Energy) energy = L::mul_add(w, r2, energy);
  }
  L::store(f.x + j, L::sub(L::load(f.x + j), gx));
  L::store(f.y + j, L::sub(L::load(f.y + j), gy));
  L::store(f.z + j, L::sub(L::load(f.z + j), gz));
}

// Rows i .. i + R - 1 with every particle after them: full blocks of lanes first, then the
// pairs within the rows and with the particles after the last full block, one at a time.
// Returns the energy of these pairs when asked (else 0).
template <typename L, std::size_t R, bool Energy>
inline double row_block(const Cloud& c, std::size_t i, const Sums& f) {
  using One = snapshot::lanes::One;
  Rows<L, R> rows = rows_at<L, R>(c, i);
  typename L::V energy = L::same(0.0);
  double rest = 0.0;
  std::size_t j = i + R;
  for (; j + L::width <= c.n; j += L::width) pairs_with<L, R, Energy>(rows, c, j, f, energy);
  for (std::size_t r = 0; r < R; ++r) {
    Rows<One, 1> one = rows_at<One, 1>(c, i + r);
    for (std::size_t k = i + r + 1; k < i + R; ++k) pairs_with<One, 1, Energy>(one, c, k, f, rest);
    for (std::size_t k = j; k < c.n; ++k) pairs_with<One, 1, Energy>(one, c, k, f, rest);
    f.x[i + r] += L::sum(rows.fx[r]) + one.fx[0];
    f.y[i + r] += L::sum(rows.fy[r]) + one.fy[0];
    f.z[i + r] += L::sum(rows.fz[r]) + one.fz[0];
  }
  return Energy ? L::sum(energy) + rest : 0.0;
}

// Every pair (i, j) with from <= i < to and j > i.
template <typename L, bool Energy>
double row_range(const Cloud& c, std::size_t from, std::size_t to, const Sums& f) {
  constexpr std::size_t kRows = 4;
  double energy = 0.0;
  std::size_t i = from;
  for (; i + kRows <= to; i += kRows) energy += row_block<L, kRows, Energy>(c, i, f);
  for (; i < to; ++i) energy += row_block<L, 1, Energy>(c, i, f);
  return energy;
}

}  // namespace forecast::kernel
