#include "ringmodel/inner_push.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <thread>

#include "model/power.hpp"
#include "ringmodel/radii_model.hpp"

namespace ringmodel {

namespace {

// Below this many terms a sum is not worth a second thread.
constexpr double kTermsPerThread = 2.0e4;

}  // namespace

InnerPush::InnerPush(std::int32_t nQ, int threads) {
  // The phases of one circle, spread as a run spreads them from start phase 0.
  const model::ModelState s = radii_model(1, nQ, StartPhases::zero);
  cosines_.resize(static_cast<std::size_t>(nQ));
  for (std::int64_t K = 1; K <= nQ; ++K) cosines_[static_cast<std::size_t>(K - 1)] = std::cos(s.phi(1, K) - s.phi(1, 1));

  // The own circle at x = 1; its first charge is formed at the opposite side and dropped.
  double A = 0.0;
  for (std::int64_t K = 2; K <= nQ; ++K) {
    const double c = cosines_[static_cast<std::size_t>(K - 1)] * 1.0;
    A = A + (1.0 - c) / model::pow15(((1.0 * 1.0) + 1.0) - c * 2.0);
  }
  own_ = A;

  threads_ = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  threads_ = std::max(threads_, 1);
}

double InnerPush::circle(double x) const {
  double A = 0.0;
  for (const double cosine : cosines_) {
    const double c = cosine * x;
    const double f = (1.0 - c) / model::pow15(((x * x) + 1.0) - c * 2.0);
    A = A + f;
  }
  return A;
}

double InnerPush::sum(const std::vector<double>& inner, double RJ) const {
  const std::size_t n = inner.size();
  std::vector<double> coefficient(n);
  const auto part = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) coefficient[i] = circle(inner[i] / RJ);
  };
  const double terms = static_cast<double>(n) * static_cast<double>(cosines_.size());
  const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(threads_),
                                                   static_cast<std::size_t>(terms / kTermsPerThread) + 1);
  // The circles are shared out in whole blocks; the sum is taken afterwards in index order, so
  // the result does not depend on how many threads formed the coefficients.
  std::vector<std::thread> helpers;
  std::size_t done = 0;
  if (wanted > 1) {
    const std::size_t block = (n + wanted - 1) / wanted;
    try {
      for (std::size_t from = block; from < n; from += block) {
        helpers.emplace_back(part, from, std::min(n, from + block));
      }
      done = block;
    } catch (const std::system_error&) {
      // No thread to be had: the circles not handed out are formed here.
      for (auto& h : helpers) h.join();
      helpers.clear();
      done = 0;
    }
  }
  if (helpers.empty()) {
    part(0, n);
  } else {
    part(0, std::min(n, done));
    for (auto& h : helpers) h.join();
  }
  double As = 0.0;
  for (std::size_t i = 0; i < n; ++i) As = As + coefficient[i];
  return As + own_;
}

}  // namespace ringmodel
