#pragma once
// What a picture is to look like: its size, the size of its text, which panels it shows and
// whether it carries a legend.
//
// A picture is laid out in points (1/72 inch). PDF and SVG pictures are that many points wide
// and high, so a figure made 3.4 inches wide for a journal column keeps its text at the size
// asked for (7 pt at the least, unless a smaller size is asked for). A size in pixels is taken
// as that many points, and a PNG picture of it has that many pixels; a PNG picture of a size in
// inches, centimetres or points has `dpi` pixels per inch. Every PNG picture says its pixel
// density in the file, so that it lands in a document at the size asked for: `dpi` when the
// size was given in physical units or `dpi` was asked for, otherwise 72 (a pixel is a point).
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace inspect {

enum class Panels { face, edge, both };

struct PictureOptions {
  double width = 1200.0;  // points
  double height = 860.0;  // points; 0: as high as the picture needs
  bool pixels = true;     // the size was given in pixels (a PNG picture has these pixels)
  double dpi = 300.0;     // pixels per inch of a PNG picture whose size was given otherwise
  bool dpiGiven = false;  // `dpi` was asked for
  bool sizeGiven = false; // the size was asked for; otherwise each picture takes its own default
  double fontSize = 0.0;  // points; 0: from the width (12 at 1200 wide, 7 at the least)
  // The panels asked for; none: chosen for the width (both, or at a narrow width the face panel
  // alone where the two have no room side by side).
  std::optional<Panels> panels;
  bool legend = true;

  // The size of the smallest text of the picture.
  double font() const;
  // Pixels of a PNG picture per point.
  double png_scale() const { return pixels ? 1.0 : dpi / 72.0; }
  // Pixels per inch, as a PNG picture says it.
  double png_density() const { return pixels && !dpiGiven ? 72.0 : dpi; }
};

// The smallest font a picture gets unless asked for another: the least size journals accept
// for the text of a figure.
inline constexpr double kLeastFont = 7.0;
// The largest picture, in points (200 inches, the largest PDF page) and in PNG pixels a side.
inline constexpr double kLargestPoints = 14400.0;
inline constexpr double kLargestPixels = 16384.0;
inline constexpr double kSmallestPoints = 72.0;

struct PictureSize {
  double width = 0.0;   // points
  double height = 0.0;  // points; 0 when not given
  bool pixels = true;
};

// "3.4in", "3.4x2.6in", "8.6cm", "1600x900", "1600x900px", "300pt": a width, or a width and a
// height, and a unit (px when none). The error names what is wrong.
std::variant<PictureSize, std::string> parse_picture_size(std::string_view text);

// "face", "edge" or "both".
std::optional<Panels> parse_panels(std::string_view text);

}  // namespace inspect
