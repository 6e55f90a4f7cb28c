#pragma once
// Where the parts of a picture go on its canvas, all in proportion to the size of the picture's
// smallest text. A picture wide enough for a legend of two columns is a report: the title, the
// panels in their frames (side by side where the width allows, otherwise one above the other)
// and the legend under them. A narrower one (a journal's column) is a figure: the drawings
// alone, the face panel (with the edge-on one beside it where both have room), a compact key
// under them, and at most as high as it is wide unless panels or a height are asked for. The
// face-on drawing is square, the edge-on one as high as the system seen edge-on needs (a flat
// system is a strip). A picture sized in physical units with no height asked for is at most a
// page high (kPageHeight): its drawings shrink to fit where the legend allows.
#include <string>
#include <variant>
#include <vector>

#include "inspect/painter.hpp"
#include "inspect/picture_options.hpp"
#include "inspect/picture_plan.hpp"

namespace inspect {

// A legend row's text starts this far after the left of its column (its mark goes there), and
// rows stand this far apart, in units of the picture's smallest text.
inline constexpr double kLegendMarkRoom = 2.8;
inline constexpr double kLegendRowGap = 0.35;
// The text height of a page of a journal or a report, in points (9 inches).
inline constexpr double kPageHeight = 648.0;

// A line of the legend, after the mark it explains (if any).
enum class Mark { none, body, charge, band, goodCircle, badCircle, arrow, ring };

// How much room a mark takes in front of its text in a narrow figure's key, in units of the
// picture's smallest text (a legend's rows give every mark kLegendMarkRoom).
double mark_room(Mark m);

struct LegendRow {
  Mark mark = Mark::none;
  std::string text;
  paint::Colour colour = paint::kInk;
  double scale = 1.0;  // of the picture's smallest text
  bool bold = false;
};

// Every text of a picture, decided before the layout, which measures them.
struct PictureTexts {
  std::string name;     // the snapshot's name, bold, left
  std::string heading;  // counts and tilt, right
  std::string faceTitle, faceCaption;
  std::string edgeTitle, edgeCaption;
  bool logarithmic = false;       // the scale is a ruler with a line of text under it
  // How far the edge-on drawing reaches up and down from its centre, as a share of how far the
  // face drawing reaches out (1 for a system seen edge-on as high as it is wide): the edge-on
  // drawing is only as high as that needs.
  double edgeExtent = 1.0;
  std::vector<LegendRow> keys;    // what the marks mean
  std::vector<LegendRow> values;  // units, energies, the verdict
  std::vector<LegendRow> compactKeys;  // a narrow figure's key: the marks, the radii, the verdict
};

// An entry of a narrow figure's key, where it goes: its text starts at `at`, on the baseline,
// with its mark in front.
struct KeyEntry {
  LegendRow row;
  Point at;
};

struct PanelBox {
  bool shown = false;
  Box box;
  double titleBaseline = 0.0;
  std::vector<std::string> caption;  // lines
  double captionBaseline = 0.0;      // of the first line
  Point centre;                      // of the drawing
  double drawingHeight = 0.0;        // the drawing's own height (its width is the panel's)
  double footerTop = 0.0;            // where the length scale goes
};

struct Layout {
  double width = 0.0;
  double height = 0.0;
  double font = 12.0;  // the smallest text
  double margin = 0.0;
  double reach = 0.0;  // distance from a drawing's centre to the particle farthest out
  bool compact = false;  // a figure for a narrow width: the drawings and a compact key
  bool frames = true;    // the panels' frames, titles and captions
  bool title = true;
  std::vector<std::string> titleLines;  // the name, and the heading when it has no room beside it
  double titleBaseline = 0.0;
  PanelBox face, edge;
  bool legend = true;
  // One column (keys, then values) or two side by side.
  std::vector<Box> legendColumns;
  Box key;  // a narrow figure's key, in lines under the drawings; empty without one

  double line_height(double scale) const { return 1.3 * scale * font; }
  double title_size() const { return 1.33 * font; }
  double caption_size() const { return font; }
  PlanGeometry geometry() const;
};

// A narrow figure's key in `box` (its height not used): its entries one after the other, each
// mark before its text, as many to a line as fit; an entry too long for a line of its own is
// wrapped. Its texts are of the picture's smallest size.
std::vector<KeyEntry> flow_key(paint::TextMeasure& measure, const Layout& layout,
                               const std::vector<LegendRow>& rows, const Box& box);
// The height of the key flow_key() makes.
double key_height(const Layout& layout, const std::vector<KeyEntry>& entries, const Box& box);

// Where the texts of a list of legend rows start in their column: after the marks, or near
// the column's left edge when none of them has one.
double legend_indent(const Layout& layout, const std::vector<LegendRow>& rows);

// The layout of a picture with these options and texts; an error when a height was asked for
// that leaves no room for the panels.
std::variant<Layout, std::string> lay_out(const PictureOptions& options,
                                          paint::TextMeasure& measure, const PictureTexts& texts);

}  // namespace inspect
