// The balance of the circles as it is first written: every term of every row formed with the C
// library's cosine and power, one after the other on one thread. The benchmark weighs ringinit
// against it on the stress model. It shares no code with the programs, so that it measures the
// plain method and not ours; it is not installed.
//
//   straightforward_balance NC NQ DR
//
// Computed radii (the first circle's from the self-repulsion sum, circle I at I * DR times it)
// and alternating start phases, as ringinit takes them with records 13 and 15 at 0. Prints the
// first circle that the centre cannot hold as "unbound J NETPULL", or "bound".
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: straightforward_balance NC NQ DR\n");
    return 2;
  }
  const long nC = std::atol(argv[1]);
  const long nQ = std::atol(argv[2]);
  const double dR = std::atof(argv[3]);
  if (nC < 1 || nQ < 1 || nC > 1000 || nQ > 1000) {
    std::fprintf(stderr, "straightforward_balance: NC and NQ from 1 to 1000\n");
    return 2;
  }
  const double pi = 3.141592653589793;
  const double dPhi = pi * 2.0 / static_cast<double>(nQ);
  const double nZ = static_cast<double>(nC * nQ);

  double S = 0.0;
  for (long k = 1; k < nQ; ++k) S += 0.25 / std::sin(static_cast<double>(k) * pi / static_cast<double>(nQ));
  std::vector<double> R(static_cast<std::size_t>(nC + 1));
  R[1] = std::pow(nZ - S, 0.3333333333333333);
  for (long i = 2; i <= nC; ++i) R[static_cast<std::size_t>(i)] = R[1] * static_cast<double>(i) * dR;

  std::vector<std::vector<double>> phi(static_cast<std::size_t>(nC + 1),
                                       std::vector<double>(static_cast<std::size_t>(nQ + 1)));
  for (long i = 1; i <= nC; ++i) {
    auto& p = phi[static_cast<std::size_t>(i)];
    p[1] = i % 2 == 0 ? dPhi * 0.5 : 0.0;
    for (long k = 2; k <= nQ; ++k) p[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(k - 1)] + dPhi;
  }

  for (long J = 1; J <= nC; ++J) {
    const double RJ = R[static_cast<std::size_t>(J)];
    const double start = phi[static_cast<std::size_t>(J)][1];
    double As = 0.0;
    for (long I = 1; I <= nC; ++I) {
      const double x = R[static_cast<std::size_t>(I)] / RJ;
      const auto& p = phi[static_cast<std::size_t>(I)];
      double A = 0.0;
      for (long K = 1; K <= nQ; ++K) {
        if (K == 1 && I == J) continue;  // a charge does not push itself
        const double c = std::cos(p[static_cast<std::size_t>(K)] - start) * x;
        A += (1.0 - c) / std::pow(x * x + 1.0 - c * 2.0, 1.5);
      }
      As += A;
    }
    if (nZ - As <= 0.0) {
      std::printf("unbound %ld %.17g\n", J, nZ - As);
      return 0;
    }
  }
  std::printf("bound\n");
  return 0;
}
