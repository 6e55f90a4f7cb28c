#include "radii/inner_push.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>

#include "model/coefficient_rows.hpp"
#include "model/lane_arithmetic.hpp"
#include "model/row_scheduler.hpp"

namespace radii {

namespace {

// Below this many terms a sum is not worth a second thread.
constexpr double kTermsPerThread = 2.0e4;
// The circles of one sum are handed to the threads in blocks of at most this many, each block
// of circles of one count.
constexpr std::int64_t kBlock = 64;

struct Block {
  std::int64_t from = 0, n = 0;
};

}  // namespace

InnerPush::InnerPush(const model::ModelState& s, int threads, model::Lanes lanes) : lanes_(model::lanes_in_use(lanes)) {
  for (std::int64_t I = 1; I <= s.par.nC; ++I) {
    const std::int32_t n = s.nQC(I);
    charges_.push_back(n);
    relative_.push_back(model::relative_charge(s, I));
    std::vector<double>& cosines = cosines_[n];
    if (cosines.empty()) {
      // Every start phase is 0: the phases of circle I less that of the first charge pushed.
      for (std::int64_t K = 1; K <= n; ++K) cosines.push_back(std::cos(s.phi(I, K) - s.phi(1, 1)));
    }
  }
  // The own circle, at the radius of circle J; its first charge is left out.
  for (std::size_t j = 0; j < charges_.size(); ++j) {
    own_.push_back(model::one_circle(1.0, 1.0, cosines_.at(charges_[j]).data(), charges_[j], true) * relative_[j]);
  }
  threads_ = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  threads_ = std::max(threads_, 1);
}

double InnerPush::sum(std::int64_t J, const std::vector<double>& inner, double RJ) const {
  const std::int64_t n = J - 1;
  // Blocks of consecutive circles of one count.
  std::vector<Block> blocks;
  double terms = 0.0;
  for (std::int64_t i = 0; i < n;) {
    const std::int32_t count = charges_[static_cast<std::size_t>(i)];
    std::int64_t end = i + 1;
    while (end < n && end - i < kBlock && charges_[static_cast<std::size_t>(end)] == count) ++end;
    blocks.push_back({i, end - i});
    terms += static_cast<double>(end - i) * static_cast<double>(count);
    i = end;
  }
  std::vector<double> coefficient(static_cast<std::size_t>(n));
  const int threads = std::min(threads_, static_cast<int>(terms / kTermsPerThread) + 1);
  // The blocks are shared out over the threads; the sum is taken afterwards in index order, so
  // the result does not depend on how many threads formed the coefficients.
  model::RowScheduler(static_cast<std::int64_t>(blocks.size()), threads).run([&](int, std::int64_t b) {
    const Block& block = blocks[static_cast<std::size_t>(b - 1)];
    const std::int32_t count = charges_[static_cast<std::size_t>(block.from)];
    double* out = coefficient.data() + block.from;
    model::circles_at_one_phase(lanes_, inner.data() + block.from, block.n, RJ, cosines_.at(count).data(), count, out);
    for (std::int64_t i = 0; i < block.n; ++i) out[i] = out[i] * relative_[static_cast<std::size_t>(block.from + i)];
    return true;
  });
  double As = 0.0;
  for (const double A : coefficient) As = As + A;
  return As + own(J);
}

}  // namespace radii
