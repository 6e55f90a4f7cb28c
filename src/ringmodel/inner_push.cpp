#include "ringmodel/inner_push.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>

#include "model/lane_arithmetic.hpp"
#include "model/row_scheduler.hpp"
#include "ringmodel/radii_model.hpp"

namespace ringmodel {

namespace {

// Below this many terms a sum is not worth a second thread.
constexpr double kTermsPerThread = 2.0e4;
// The circles of one sum are handed to the threads in blocks of this many.
constexpr std::int64_t kBlock = 64;

}  // namespace

InnerPush::InnerPush(std::int32_t nQ, int threads, model::Lanes lanes) : lanes_(model::lanes_in_use(lanes)) {
  // The phases of one circle, spread as a run spreads them from start phase 0.
  const model::ModelState s = radii_model(1, nQ, StartPhases::zero);
  cosines_.resize(static_cast<std::size_t>(nQ));
  for (std::int64_t K = 1; K <= nQ; ++K) cosines_[static_cast<std::size_t>(K - 1)] = std::cos(s.phi(1, K) - s.phi(1, 1));

  // The own circle, at the radius of circle J; its first charge is left out.
  own_ = model::one_circle(1.0, 1.0, cosines_.data(), nQ, true);

  threads_ = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  threads_ = std::max(threads_, 1);
}

double InnerPush::sum(const std::vector<double>& inner, double RJ) const {
  const auto n = static_cast<std::int64_t>(inner.size());
  const auto nQ = static_cast<std::int64_t>(cosines_.size());
  std::vector<double> coefficient(inner.size());
  const double terms = static_cast<double>(n) * static_cast<double>(nQ);
  const int threads = std::min(threads_, static_cast<int>(terms / kTermsPerThread) + 1);
  // The blocks of circles are shared out over the threads; the sum is taken afterwards in index
  // order, so the result does not depend on how many threads formed the coefficients.
  model::RowScheduler((n + kBlock - 1) / kBlock, threads).run([&](int, std::int64_t block) {
    const std::int64_t from = (block - 1) * kBlock;
    model::circles_at_one_phase(lanes_, inner.data() + from, std::min(kBlock, n - from), RJ, cosines_.data(), nQ,
                                coefficient.data() + from);
    return true;
  });
  double As = 0.0;
  for (const double A : coefficient) As = As + A;
  return As + own_;
}

}  // namespace ringmodel
