#include "cli/nearest_name.hpp"

#include <algorithm>
#include <cstddef>

namespace cli {

std::string nearest_name(const std::vector<std::string>& names, const std::string& word) {
  // Edit distance (insertions, deletions, substitutions, and two letters swapped).
  auto distance = [](const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      for (std::size_t j = 1; j <= b.size(); ++j) {
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
    return d[a.size()][b.size()];
  };
  std::string best;
  std::size_t bestDistance = 0;
  for (const std::string& name : names) {
    std::size_t dist = distance(word, name);
    // A prefix of one name only is that name ("--forec" for "--forecast").
    if (name.rfind(word, 0) == 0 && word.size() > 3) dist = std::min<std::size_t>(dist, 1);
    if (best.empty() || dist < bestDistance) {
      best = name;
      bestDistance = dist;
    }
  }
  // Near enough: a slip of a letter or two, fewer the shorter the name.
  const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(3, (word.size() - 2) / 3));
  return !best.empty() && bestDistance <= allowed ? best : std::string();
}

}  // namespace cli
