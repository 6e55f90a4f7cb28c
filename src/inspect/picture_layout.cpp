#include "inspect/picture_layout.hpp"

#include <algorithm>
#include <cstdio>

namespace inspect {

namespace {

// Proportions of the layout, in units of the picture's smallest text F.
constexpr double kPanelGap = 3.3;         // between panels side by side, and legend columns
constexpr double kStackGap = 1.2;         // between panels one above the other
constexpr double kNarrowestPanel = 18.0;  // panels narrower than this go one above the other
constexpr double kTwoColumns = 56.0;      // a legend at least this wide gets two columns
constexpr double kSmallestDrawing = 8.0;  // a drawing smaller than this has no room
constexpr double kNameSize = 1.67;        // the snapshot's name in the title
constexpr double kHeadingSize = 1.25;

double rows_height(paint::TextMeasure& measure, const Layout& l, const std::vector<LegendRow>& rows,
                   double width) {
  double h = 0.0;
  double room = std::max(l.font, width - legend_indent(l, rows));
  for (const LegendRow& row : rows) {
    double size = row.scale * l.font;
    std::size_t lines = wrap(measure, row.text, size, row.bold, room).size();
    h += static_cast<double>(lines) * l.line_height(row.scale) + kLegendRowGap * l.font;
  }
  return h;
}

std::string points(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

PlanGeometry Layout::geometry() const {
  PlanGeometry g;
  g.faceCentre = face.shown ? face.centre : edge.centre;
  g.edgeCentre = edge.shown ? edge.centre : face.centre;
  g.reach = reach;
  g.font = font;
  return g;
}

double legend_indent(const Layout& layout, const std::vector<LegendRow>& rows) {
  bool marks = std::any_of(rows.begin(), rows.end(),
                           [](const LegendRow& r) { return r.mark != Mark::none; });
  return (marks ? kLegendMarkRoom : 0.8) * layout.font;
}

std::variant<Layout, std::string> lay_out(const PictureOptions& options,
                                          paint::TextMeasure& measure, const PictureTexts& texts) {
  Layout l;
  double f = options.font();
  l.font = f;
  l.width = options.width;
  l.margin = std::max(1.6 * f, 0.017 * options.width);
  l.title = l.legend = options.legend;
  double inner = l.width - 2.0 * l.margin;

  // The title: the name with the heading beside it, or under it where there is no room.
  double titleHeight = 0.0;
  if (l.title) {
    double name = measure.width(texts.name, kNameSize * f, true);
    double heading = measure.width(texts.heading, kHeadingSize * f);
    l.titleLines.push_back(texts.name);
    titleHeight = 1.3 * kNameSize * f;
    if (name + heading + 2.0 * f > inner) {
      l.titleLines.push_back(texts.heading);
      titleHeight += 1.3 * kHeadingSize * f;
    }
    titleHeight += 0.8 * f;
    l.titleBaseline = l.margin + kNameSize * f;
  }

  // The panels, side by side where each keeps room enough, otherwise one above the other.
  bool both = options.panels == Panels::both;
  l.face.shown = options.panels != Panels::edge;
  l.edge.shown = options.panels != Panels::face;
  double gap = kPanelGap * f;
  bool sideBySide = both && (inner - gap) / 2.0 >= kNarrowestPanel * f;
  double panelWidth = sideBySide ? (inner - gap) / 2.0 : inner;
  int rows = both && !sideBySide ? 2 : 1;
  double captionRoom = panelWidth - 2.3 * f;
  if (options.legend) {
    if (l.face.shown) l.face.caption = wrap(measure, texts.faceCaption, f, false, captionRoom);
    if (l.edge.shown) l.edge.caption = wrap(measure, texts.edgeCaption, f, false, captionRoom);
  }
  std::size_t captionLines = std::max(l.face.caption.size(), l.edge.caption.size());
  // Without the legend the panels have no titles, captions or frames: the drawings alone.
  double header = options.legend ? 1.75 * f + 0.8 * f : 0.4 * f;
  if (captionLines > 0) header += 1.45 * f + static_cast<double>(captionLines - 1) * 1.3 * f;
  double footer = (texts.logarithmic ? 3.7 : 2.4) * f;

  // The legend, in two columns where the width allows.
  double legendHeight = 0.0;
  double keys = 0.0, values = 0.0;
  if (l.legend) {
    bool twoColumns = inner >= kTwoColumns * f;
    double column = twoColumns ? (inner - gap) / 2.0 : inner;
    keys = rows_height(measure, l, texts.keys, column);
    values = rows_height(measure, l, texts.values, column);
    legendHeight = twoColumns ? std::max(keys, values) : keys + 0.6 * f + values;
    l.legendColumns.push_back({l.margin, 0.0, column, twoColumns ? keys : legendHeight});
    if (twoColumns) l.legendColumns.push_back({l.margin + column + gap, 0.0, column, values});
  }

  // The face-on drawing is a square as wide as its panel, or smaller where a height was asked
  // for; the edge-on drawing as wide, and as high as what it shows reaches up and down (with
  // room for the axes' labels), a strip for a flat system.
  auto edge_height = [&](double side) {
    double reach = side / 2.0 - std::max(2.5 * f, 0.1 * side);
    double needs = 2.0 * (std::clamp(texts.edgeExtent, 0.0, 1.0) * reach + std::max(2.5 * f, 0.1 * side));
    return std::clamp(needs, std::min(side, std::max(0.3 * side, 6.0 * f)), side);
  };
  double fixed = 2.0 * l.margin + titleHeight + (rows == 2 ? 2.0 : 1.0) * (header + footer) +
                 (rows - 1) * kStackGap * f + (l.legend ? 1.4 * f + legendHeight : 0.0);
  auto drawings = [&](double side) {
    if (!both) return l.face.shown ? side : edge_height(side);
    return sideBySide ? side : side + edge_height(side);
  };
  double side = panelWidth;
  l.height = fixed + drawings(side);
  // The largest side whose picture is at most `height` high; 0 when even the smallest is not.
  auto fitting = [&](double height) {
    if (fixed + drawings(kSmallestDrawing * f) > height) return 0.0;
    double lo = kSmallestDrawing * f, hi = panelWidth;
    for (int i = 0; i < 40; ++i) {
      double mid = 0.5 * (lo + hi);
      (fixed + drawings(mid) <= height ? lo : hi) = mid;
    }
    return lo;
  };
  if (options.height > 0.0) {
    if (fixed + drawings(side) > options.height) {
      side = fitting(options.height);
      if (side == 0.0) {
        return "a height of " + points(options.height) + " points leaves no room for the panels (" +
               points(fixed + drawings(kSmallestDrawing * f)) +
               " at the least at this width and font size): give a larger height, leave the "
               "height out, or use --no-legend, --panels or a smaller --font-size";
      }
    }
    l.height = options.height;
  } else if (!options.pixels && l.height > kPageHeight) {
    // A figure for print is at most a page high, where the legend leaves the drawings room.
    if (double fits = fitting(kPageHeight); fits > 0.0) {
      side = fits;
      l.height = fixed + drawings(side);
    }
  }
  l.reach = side / 2.0 - std::max(2.5 * f, 0.1 * side);
  double edgeHeight = edge_height(side);

  double top = l.margin + titleHeight;
  auto place = [&](PanelBox& p, double left, double boxTop, double drawingHeight) {
    p.box = {left, boxTop, panelWidth, header + drawingHeight + footer};
    p.titleBaseline = boxTop + 1.75 * f;
    p.captionBaseline = p.titleBaseline + 1.45 * f;
    p.centre = {left + panelWidth / 2.0, boxTop + header + drawingHeight / 2.0};
    p.drawingHeight = drawingHeight;
    p.footerTop = boxTop + header + drawingHeight;
  };
  if (l.face.shown) place(l.face, l.margin, top, side);
  if (l.edge.shown) {
    if (!both) {
      place(l.edge, l.margin, top, edgeHeight);
    } else if (sideBySide) {
      place(l.edge, l.margin + panelWidth + gap, top, edgeHeight);
    } else {
      place(l.edge, l.margin, top + header + side + footer + kStackGap * f, edgeHeight);
    }
  }
  double panelsBottom = std::max(l.face.shown ? l.face.box.top + l.face.box.height : 0.0,
                                 l.edge.shown ? l.edge.box.top + l.edge.box.height : 0.0);
  for (Box& column : l.legendColumns) column.top = panelsBottom + 1.4 * f;
  // Panels side by side over a legend of two columns as wide: the column under the edge-on
  // strip moves up under it, into the room the strip leaves.
  if (sideBySide && l.legendColumns.size() == 2) {
    l.legendColumns[1].top = l.edge.box.top + l.edge.box.height + 1.4 * f;
    if (options.height <= 0.0) {
      double bottom = 0.0;
      for (const Box& column : l.legendColumns) bottom = std::max(bottom, column.top + column.height);
      l.height = std::max(panelsBottom, bottom) + l.margin;
    }
  }
  return l;
}

}  // namespace inspect
