#pragma once
// The radii file as ringinit reads it: one free-form record per circle, the circle number and
// its radius in units of R0.
#include <optional>
#include <string>
#include <vector>

namespace inputs {

// Records "I R(I)" for I = 1 .. n, each ended by a line feed. Each radius is written with the
// fewest digits that read back as the same double.
std::string radii_text(const std::vector<double>& R);

// A radius as the radii file holds it: its text, and the value ringinit's free-form reader
// makes of that text (nothing when the reader would refuse it).
std::string radius_text(double R);
std::optional<double> read_radius(const std::string& text);

}  // namespace inputs
