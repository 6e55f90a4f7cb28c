#include "design/forcing.hpp"

#include <algorithm>
#include <cmath>

#include "model/coefficient_rows.hpp"
#include "model/constants.hpp"
#include "model/lane_arithmetic.hpp"

namespace design {

namespace {

// Samples of P(theta) over one period, and the harmonics kept of them.
constexpr int kSamples = 32;
constexpr int kHarmonics = 6;
// A harmonic below this part of the net pull is left out (a pair far apart: c ~ x^nI).
constexpr double kNegligible = 1e-13;
// Near a resonance the response 1 / (omega^2 - W^2) is held to this over omega^2.
constexpr double kMostResponse = 20.0;
// The phases are tried this many times over, circle after circle.
constexpr int kPhaseRounds = 3;

}  // namespace

Forcing::Forcing(const model::ModelState& s) {
  const auto n = static_cast<std::size_t>(s.par.nC);
  pairs_.resize(n * n);
  for (std::size_t J = 0; J < n; ++J) {
    counts_.push_back(s.nQC(static_cast<std::int64_t>(J) + 1));
    omega_.push_back(s.om(static_cast<std::int64_t>(J) + 1));
  }
  std::vector<double> cosines;
  double samples[kSamples];
  for (std::size_t J = 0; J < n; ++J) {
    const auto rowJ = static_cast<std::int64_t>(J) + 1;
    const double pull = model::net_pull(s, rowJ);
    for (std::size_t I = 0; I < n; ++I) {
      if (I == J) continue;
      const auto rowI = static_cast<std::int64_t>(I) + 1;
      const std::int32_t nI = counts_[I];
      const double spacing = s.twoPi / static_cast<double>(nI);
      cosines.resize(static_cast<std::size_t>(nI));
      // P(theta) at kSamples relative phases over one spacing of circle I.
      for (int k = 0; k < kSamples; ++k) {
        const double theta = spacing * static_cast<double>(k) / kSamples;
        for (std::int32_t K = 0; K < nI; ++K) {
          cosines[static_cast<std::size_t>(K)] = std::cos(theta + spacing * static_cast<double>(K));
        }
        samples[k] =
            model::one_circle(s.R(rowI), s.R(rowJ), cosines.data(), nI, false) * model::relative_charge(s, rowI);
      }
      // P is even in theta (the charges of circle I lie alike on both sides of the first charge
      // of J when theta = 0): a cosine series in m nI theta.
      for (int m = 1; m <= kHarmonics; ++m) {
        double c = 0.0;
        for (int k = 0; k < kSamples; ++k) c += samples[k] * std::cos(s.twoPi * m * k / kSamples);
        c = 2.0 * c / kSamples / pull;
        if (!(std::fabs(c) > kNegligible)) continue;
        const double order = static_cast<double>(m) * nI;
        pairs_[J * n + I].push_back({c, order, order * std::fabs(omega_[I] - omega_[J])});
      }
    }
  }
}

Forcing::Part Forcing::part(std::size_t J, std::size_t I, double theta0, double T) const {
  Part p;
  const double w = omega_[J];
  const double growth = std::fmin(1.0, w * T);
  for (const Harmonic& h : pairs_[J * circles() + I]) {
    double gap = w * w - h.omega * h.omega;
    if (std::fabs(gap) < w * w / kMostResponse) gap = std::copysign(w * w / kMostResponse, gap);
    const double A = h.c * w * w / gap;
    const double psi = h.order * theta0;
    p.turning += std::fabs(A) * (2.0 + (h.omega / w) * std::fabs(std::sin(psi)) * growth);
    p.shift += h.c * std::cos(psi);
  }
  return p;
}

double Forcing::swing(double turning, double shift, std::size_t J, double T) const {
  const double wT = omega_[J] * T;
  return turning + std::fabs(shift) * std::fmin(2.0, wT * wT / 2.0);
}

std::vector<double> Forcing::swings(const std::vector<double>& phases, double T) const {
  const std::size_t n = circles();
  std::vector<double> out(n);
  for (std::size_t J = 0; J < n; ++J) {
    double turning = 0.0, shift = 0.0;
    for (std::size_t I = 0; I < n; ++I) {
      if (I == J) continue;
      const Part p = part(J, I, phases[I] - phases[J], T);
      turning += p.turning;
      shift += p.shift;
    }
    out[J] = swing(turning, shift, J, T);
  }
  return out;
}

std::vector<double> Forcing::quietest_phases(std::vector<double> phases, double T, int steps) const {
  const std::size_t n = circles();
  // Each circle's swing as the sum of its pairs' parts, kept per pair so that moving one circle
  // changes only the parts of the pairs it is in.
  std::vector<Part> parts(n * n);
  std::vector<double> turning(n, 0.0), shift(n, 0.0);
  for (std::size_t J = 0; J < n; ++J) {
    for (std::size_t I = 0; I < n; ++I) {
      if (I == J) continue;
      parts[J * n + I] = part(J, I, phases[I] - phases[J], T);
      turning[J] += parts[J * n + I].turning;
      shift[J] += parts[J * n + I].shift;
    }
  }
  // The largest swing, then their sum, with circle K at phase `phi`.
  std::vector<Part> trial(2 * n);
  const auto largest = [&](std::size_t K, double phi, double& sum) {
    double most = 0.0;
    sum = 0.0;
    for (std::size_t J = 0; J < n; ++J) {
      double t = turning[J], s = shift[J];
      if (J == K) {
        for (std::size_t I = 0; I < n; ++I) {
          if (I == K) continue;
          trial[I] = part(K, I, phases[I] - phi, T);
          t += trial[I].turning - parts[K * n + I].turning;
          s += trial[I].shift - parts[K * n + I].shift;
        }
      } else {
        trial[n + J] = part(J, K, phi - phases[J], T);
        t += trial[n + J].turning - parts[J * n + K].turning;
        s += trial[n + J].shift - parts[J * n + K].shift;
      }
      const double v = swing(t, s, J, T);
      most = std::fmax(most, v);
      sum += v;
    }
    return most;
  };
  for (int round = 0; round < kPhaseRounds; ++round) {
    for (std::size_t K = 1; K < n; ++K) {
      const double spacing = 2.0 * model::kPi / static_cast<double>(counts_[K]);
      double best = phases[K], bestMost = 0.0, bestSum = 0.0;
      for (int k = 0; k <= steps; ++k) {
        // The phase it has first, then the grid over one spacing.
        const double phi = k == 0 ? phases[K] : spacing * static_cast<double>(k - 1) / steps;
        double sum = 0.0;
        const double most = largest(K, phi, sum);
        if (k == 0 || most < bestMost || (most == bestMost && sum < bestSum)) {
          best = phi;
          bestMost = most;
          bestSum = sum;
        }
      }
      // Keep the best: the parts of the pairs circle K is in, and the sums they enter.
      phases[K] = best;
      for (std::size_t I = 0; I < n; ++I) {
        if (I == K) continue;
        const Part onK = part(K, I, phases[I] - best, T), onI = part(I, K, best - phases[I], T);
        turning[K] += onK.turning - parts[K * n + I].turning;
        shift[K] += onK.shift - parts[K * n + I].shift;
        turning[I] += onI.turning - parts[I * n + K].turning;
        shift[I] += onI.shift - parts[I * n + K].shift;
        parts[K * n + I] = onK;
        parts[I * n + K] = onI;
      }
    }
  }
  return phases;
}

}  // namespace design
