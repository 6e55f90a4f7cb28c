#pragma once
// A snapshot file read back into numbers: the header, one record per particle, the trailer.
// Every item keeps its text, so that a test can tell an integer item from a real one.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

struct Item {
  std::string text;
  bool integer() const { return text.find('.') == std::string::npos; }
  double value() const { return std::strtod(text.c_str(), nullptr); }
};

struct Particle {
  double mass = 0, rad = 0, chg = 0;
  double x[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  std::vector<Item> items;  // all 16, in file order
};

struct Snapshot {
  std::vector<Item> header;   // 25 items
  std::vector<Particle> particles;
  std::vector<Item> trailer;  // 16 items

  int count() const { return static_cast<int>(header.at(19).value()); }
  double mMax() const { return header.at(1).value(); }
  double P(int d) const { return header.at(static_cast<std::size_t>(4 + d)).value(); }
  double L(int d) const { return header.at(static_cast<std::size_t>(7 + d)).value(); }
};

inline Snapshot read_snapshot(const std::string& text) {
  std::istringstream in(text);
  std::vector<Item> items;
  for (std::string t; in >> t;) items.push_back(Item{t});
  if (items.size() < 25) throw std::runtime_error("snapshot header is short");
  Snapshot s;
  s.header.assign(items.begin(), items.begin() + 25);
  const int n = s.count();
  const std::size_t expected = 25 + 16 * static_cast<std::size_t>(n) + 16;
  if (n < 0 || items.size() != expected) {
    throw std::runtime_error("snapshot holds " + std::to_string(items.size()) + " items, not " +
                             std::to_string(expected));
  }
  std::size_t at = 25;
  for (int k = 0; k < n; ++k, at += 16) {
    Particle p;
    p.items.assign(items.begin() + static_cast<std::ptrdiff_t>(at),
                   items.begin() + static_cast<std::ptrdiff_t>(at + 16));
    p.mass = p.items[0].value();
    for (int d = 0; d < 3; ++d) {
      p.x[d] = p.items[static_cast<std::size_t>(1 + d)].value();
      p.v[d] = p.items[static_cast<std::size_t>(4 + d)].value();
    }
    p.rad = p.items[13].value();
    p.chg = p.items[15].value();
    s.particles.push_back(p);
  }
  s.trailer.assign(items.begin() + static_cast<std::ptrdiff_t>(at), items.end());
  return s;
}

// The lines of a text whose every line ends with CR LF; a line without one is reported.
inline std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    const std::size_t lf = text.find('\n', start);
    if (end == std::string::npos || lf != end + 1) {
      throw std::runtime_error("line " + std::to_string(lines.size() + 1) + " does not end with CR LF");
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace e2e
