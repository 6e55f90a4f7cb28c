#pragma once
// The one record that every stage of a run reads and sets: the parameters as read, the model
// scalars, the circle tables and the particle tables. Tables are sized from the counts read
// and indexed from 1, as the formulas of the model are written.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace model {

// Table storage as the system hands it out, already zero. A run makes all its tables before it
// writes anything; pages that a run never writes (the particle tables of a run that ends at an
// unbound circle) then cost address space but no memory. Every entry type is a double, an
// array of doubles or an integer, whose zero is all zero bits.
template <typename T>
struct ZeroedStorage {
  using value_type = T;
  ZeroedStorage() = default;
  template <typename U>
  ZeroedStorage(const ZeroedStorage<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  // A new entry is the zero the storage already holds; copies are made as usual.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const ZeroedStorage<U>&) const noexcept { return true; }
};

template <typename T>
using ZeroedVector = std::vector<T, ZeroedStorage<T>>;

// A table indexed 1..n; entry 0 is unused so that the formulas read as written.
template <typename T>
class Table1 {
 public:
  // Every entry zero, in fresh storage.
  void resize(std::int64_t n) { v_ = ZeroedVector<T>(static_cast<std::size_t>(n < 0 ? 0 : n) + 1); }
  T& operator()(std::int64_t i) { return v_[static_cast<std::size_t>(i)]; }
  const T& operator()(std::int64_t i) const { return v_[static_cast<std::size_t>(i)]; }
  std::int64_t size() const { return static_cast<std::int64_t>(v_.size()) - 1; }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

 private:
  ZeroedVector<T> v_ = ZeroedVector<T>(1);
};

// A table indexed (1..rows, 1..cols), stored row by row.
template <typename T>
class Table2 {
 public:
  void resize(std::int64_t rows, std::int64_t cols) {
    rows_ = rows < 0 ? 0 : rows;
    cols_ = cols < 0 ? 0 : cols;
    v_ = ZeroedVector<T>(static_cast<std::size_t>(rows_ * cols_));
  }
  T& operator()(std::int64_t r, std::int64_t c) { return v_[index(r, c)]; }
  const T& operator()(std::int64_t r, std::int64_t c) const { return v_[index(r, c)]; }
  std::int64_t rows() const { return rows_; }
  std::int64_t cols() const { return cols_; }
  T* row(std::int64_t r) { return v_.data() + static_cast<std::size_t>((r - 1) * cols_); }
  const T* row(std::int64_t r) const { return v_.data() + static_cast<std::size_t>((r - 1) * cols_); }

 private:
  std::size_t index(std::int64_t r, std::int64_t c) const {
    return static_cast<std::size_t>((r - 1) * cols_ + (c - 1));
  }
  ZeroedVector<T> v_;
  std::int64_t rows_ = 0, cols_ = 0;
};

// A file name as the parameter file holds it: 12 characters as read, blanks kept.
inline constexpr std::size_t kNameWidth = 12;
using Name12 = std::array<char, kNameWidth>;

// The 21 records of the parameter file. Every value starts at zero, each name at twelve NULs.
struct Parameters {
  std::int32_t nC = 0, nQ = 0, nA = 0;
  double mP = 0, mE = 0, mN = 0, qE = 0, kD = 0, tU = 0;
  double dR = 0;
  std::int32_t iRad = 0;
  Name12 radFile{};
  std::int32_t iPhs = 0, iPhsFile = 0;
  double tR = 0, tilt = 0, hdrValue = 0;
  Name12 snapFile{};
  std::int32_t trlValue = 0;
  double scratch = 0;  // records 4 and 11: read and discarded
};

using Vec3 = std::array<double, 3>;  // components 1, 2, 3 stored at [0], [1], [2]

struct ModelState {
  Parameters par;

  // Model scalars, set once by the constants stage.
  double pi = 0, twoPi = 0;  // the exponent of every cube root is kThird (power.hpp)
  double dPhi = 0, tRef = 0;
  std::int32_t nZ = 0, nNeut = 0, nP = 0;
  double qZ = 0, qC = 0, mNuc = 0, rNuc = 0, R0 = 0, fU = 0, mTot = 0, lU = 0, vInv = 0, S = 0;

  // Circle tables, 1..nC. Circle I holds nQC(I) charges of qCC(I) elementary charges and mass
  // mC(I) each; ringinit gives every circle nQ charges of qC and mE (the constants), a general
  // ring model each circle its own, at most nQ of them (the width of the phase table).
  Table1<double> mC, R, W, om, rC;
  Table1<std::int32_t> nQC;
  Table1<double> qCC;
  Table2<double> phi;  // phi(I,K): circle I, charge K = 1 .. nQC(I)
  Table2<double> A1;   // A1(J,I): circle J acted on, circle I acting

  // Working table of the fast coefficient sums: row t for thread t, room for the cosines of the
  // phase differences of one coefficient row (at most nC by nQ of them).
  Table2<double> rowCosines;

  // Particle tables, 1..nP.
  Table1<double> mass, chg, rad;
  Table1<Vec3> pos, vel, pos2, vel2, xc, vc;

  // System totals of the centred set.
  Vec3 Rcm{}, P{}, L{};
  double mMax = 0;
};

}  // namespace model
