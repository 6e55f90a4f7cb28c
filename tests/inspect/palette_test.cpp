// The line styles that tell the circles apart: their colours differ enough to the eye, to
// readers with each of the common colour-blind visions and, together with the dash patterns,
// in a print in grey. Colour differences are CIELAB distances (CIE76) of the sRGB colours; the
// colour-blind visions are simulated with the matrices of Machado, Oliveira and Fernandes
// (2009) at full severity.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "inspect/painter.hpp"

namespace {

using Rgb = std::array<double, 3>;  // linear sRGB
using Lab = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb linear_rgb(const inspect::paint::Colour& c) { return {linear(c.r), linear(c.g), linear(c.b)}; }

Rgb seen(const Matrix* m, const Rgb& c) {
  if (m == nullptr) return c;
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    const double v = (*m)[i][0] * c[0] + (*m)[i][1] * c[1] + (*m)[i][2] * c[2];
    out[i] = std::fmin(1.0, std::fmax(0.0, v));
  }
  return out;
}

Lab cielab(const Rgb& c) {
  const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
  const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
  auto f = [](double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3.0 * d * d) + 4.0 / 29.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double distance(const Lab& a, const Lab& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                          {-0.078411, 0.930809, 0.147602},
                          {0.004733, 0.691367, 0.303900}}};

TEST(LineStyles, TwelveCirclesStayApartForEveryVisionAndInGrey) {
  using inspect::paint::line_style;
  constexpr std::size_t n = inspect::paint::kDistinctLines;
  ASSERT_EQ(n, 12u);
  const std::pair<const char*, const Matrix*> visions[] = {{"normal", nullptr},
                                                           {"protanopia", &kProtanopia},
                                                           {"deuteranopia", &kDeuteranopia},
                                                           {"tritanopia", &kTritanopia}};
  for (const auto& [name, matrix] : visions) {
    SCOPED_TRACE(name);
    for (std::size_t i = 0; i < n; ++i) {
      const Lab a = cielab(seen(matrix, linear_rgb(line_style(i).colour)));
      // A line stays visible on white paper.
      EXPECT_LE(a[0], 85.0) << "circle " << i + 1;
      for (std::size_t j = i + 1; j < n; ++j) {
        const Lab b = cielab(seen(matrix, linear_rgb(line_style(j).colour)));
        // Every two colours differ at a glance; two of one dash pattern clearly.
        const bool sameDash = line_style(i).dash == line_style(j).dash;
        EXPECT_GE(distance(a, b), sameDash ? 15.0 : 10.0)
            << "circles " << i + 1 << " and " << j + 1;
      }
    }
  }
  // In grey only the lightness is left: two lines of one dash pattern differ in it.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (line_style(i).dash != line_style(j).dash) continue;
      const double li = cielab(linear_rgb(line_style(i).colour))[0];
      const double lj = cielab(linear_rgb(line_style(j).colour))[0];
      EXPECT_GE(std::fabs(li - lj), 10.0) << "circles " << i + 1 << " and " << j + 1;
    }
  }
}

// Beyond twelve the colours come round with another dash pattern: no two of the first 48
// circles share both.
TEST(LineStyles, MoreCirclesTakeTheColoursWithOtherDashes) {
  std::set<std::pair<std::string, int>> seenStyles;
  for (std::size_t i = 0; i < 4 * inspect::paint::kDistinctLines; ++i) {
    const inspect::paint::LineStyle s = inspect::paint::line_style(i);
    const std::string colour = std::to_string(std::lround(s.colour.r * 255)) + "," +
                               std::to_string(std::lround(s.colour.g * 255)) + "," +
                               std::to_string(std::lround(s.colour.b * 255));
    EXPECT_TRUE(seenStyles.insert({colour, static_cast<int>(s.dash)}).second) << "circle " << i + 1;
  }
}

}  // namespace
