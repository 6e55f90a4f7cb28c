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
constexpr double kFigureMargin = 0.8;  // round a narrow figure
constexpr double kKeyGap = 1.2;        // between the entries on a line of a figure's key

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

std::vector<KeyEntry> flow_key(paint::TextMeasure& measure, const Layout& layout,
                               const std::vector<LegendRow>& rows, const Box& box) {
  double f = layout.font;
  double line = layout.line_height(1.0);
  std::vector<KeyEntry> entries;
  double x = 0.0;
  double top = box.top;  // of the line being filled
  for (const LegendRow& row : rows) {
    double markRoom = mark_room(row.mark) * f;
    std::vector<std::string> parts =
        wrap(measure, row.text, f, row.bold, std::max(f, box.width - markRoom));
    for (std::size_t j = 0; j < parts.size(); ++j) {
      double width = (j == 0 ? markRoom : 0.0) + measure.width(parts[j], f, row.bold);
      if (!entries.empty() && (j > 0 || x + width > box.width)) {
        top += line;
        x = 0.0;
      }
      LegendRow part = row;
      part.text = parts[j];
      part.scale = 1.0;
      if (j > 0) part.mark = Mark::none;
      entries.push_back({part, {box.left + x + (j == 0 ? markRoom : 0.0), top + line - 0.3 * f}});
      x += width + kKeyGap * f;
    }
  }
  return entries;
}

double key_height(const Layout& layout, const std::vector<KeyEntry>& entries, const Box& box) {
  if (entries.empty()) return 0.0;
  return entries.back().at.y + 0.3 * layout.font - box.top;
}

double mark_room(Mark m) {
  switch (m) {
    case Mark::none:
      return 0.0;
    case Mark::body:
    case Mark::charge:
    case Mark::ring:
      return 1.7;
    case Mark::band:
    case Mark::goodCircle:
    case Mark::badCircle:
      return 2.4;
    case Mark::arrow:
      return 2.7;
  }
  return kLegendMarkRoom;
}

PlanGeometry Layout::geometry() const {
  PlanGeometry g;
  g.faceCentre = face.shown ? face.centre : edge.centre;
  g.edgeCentre = edge.shown ? edge.centre : face.centre;
  g.reach = reach;
  g.font = font;
  g.half = face.shown ? face.drawingHeight / 2.0 : reach;
  g.bodyInKey = key.height > 0.0;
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
  // Narrower than a legend of two columns needs, the picture is a figure: the drawings and a
  // compact key, no title and no frames.
  l.compact = l.width - 2.0 * l.margin < kTwoColumns * f;
  if (l.compact) l.margin = kFigureMargin * f;
  l.frames = l.title = l.legend = options.legend && !l.compact;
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

  // The legend, in two columns where the width allows; a figure's key in lines, entry after
  // entry, as many to a line as fit.
  double gap = kPanelGap * f;
  double footer = (texts.logarithmic ? 3.7 : 2.4) * f;  // under each drawing: its length scale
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
  } else if (l.compact && options.legend) {
    l.key = {l.margin, 0.0, inner, 0.0};
    l.key.height = legendHeight =
        key_height(l, flow_key(measure, l, texts.compactKeys, l.key), l.key);
  }
  const bool anyLegend = !l.legendColumns.empty() || l.key.height > 0.0;

  // The panels, side by side where each keeps room enough, otherwise one above the other. A
  // figure shows the face panel alone unless both are asked for, or unless the height, not the
  // width, sets the size of the drawings (a wide and low figure): then the edge-on panel
  // stands beside it at no cost to it.
  bool roomForTwo = (inner - gap) / 2.0 >= kNarrowestPanel * f;
  Panels panels = Panels::both;
  if (options.panels) {
    panels = *options.panels;
  } else if (l.compact) {
    double height = options.height > 0.0 ? options.height : l.width;
    double room = height - 2.0 * l.margin - footer - (anyLegend ? 1.4 * f + legendHeight : 0.0);
    panels = roomForTwo && (inner - gap) / 2.0 >= room ? Panels::both : Panels::face;
  }
  bool both = panels == Panels::both;
  l.face.shown = panels != Panels::edge;
  l.edge.shown = panels != Panels::face;
  bool sideBySide = both && roomForTwo;
  double panelWidth = sideBySide ? (inner - gap) / 2.0 : inner;
  int rows = both && !sideBySide ? 2 : 1;
  double captionRoom = panelWidth - 2.3 * f;
  if (l.frames) {
    if (l.face.shown) l.face.caption = wrap(measure, texts.faceCaption, f, false, captionRoom);
    if (l.edge.shown) l.edge.caption = wrap(measure, texts.edgeCaption, f, false, captionRoom);
  }
  std::size_t captionLines = std::max(l.face.caption.size(), l.edge.caption.size());
  // Without the frames the panels have no titles or captions: the drawings alone.
  double header = l.frames ? 1.75 * f + 0.8 * f : l.compact ? 0.0 : 0.4 * f;
  if (captionLines > 0) header += 1.45 * f + static_cast<double>(captionLines - 1) * 1.3 * f;

  // The face-on drawing is a square as wide as its panel, or smaller where a height was asked
  // for; the edge-on drawing as wide, and as high as what it shows reaches up and down (with
  // room for the axes' labels), a strip for a flat system. A figure leaves less room round
  // its drawings than a report.
  auto inset = [&](double side) {
    return l.compact ? std::max(1.2 * f, 0.04 * side) : std::max(2.5 * f, 0.1 * side);
  };
  auto edge_height = [&](double side) {
    if (l.compact && sideBySide) return side;  // beside the face drawing, as high as it
    double reach = side / 2.0 - inset(side);
    double needs = 2.0 * (std::clamp(texts.edgeExtent, 0.0, 1.0) * reach + std::max(2.5 * f, 0.1 * side));
    return std::clamp(needs, std::min(side, std::max(0.3 * side, 6.0 * f)), side);
  };
  double fixed = 2.0 * l.margin + titleHeight + (rows == 2 ? 2.0 : 1.0) * (header + footer) +
                 (rows - 1) * kStackGap * f + (anyLegend ? 1.4 * f + legendHeight : 0.0);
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
  // Without a height asked for: a figure is at most as high as it is wide unless its panels
  // were asked for, and a picture for print at most a page high, where the legend leaves the
  // drawings room.
  double most = l.compact && !options.panels ? l.width : !options.pixels ? kPageHeight : 0.0;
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
  } else if (most > 0.0 && l.height > most) {
    if (double fits = fitting(most); fits > 0.0) {
      side = fits;
      l.height = fixed + drawings(side);
    }
  }
  l.reach = side / 2.0 - inset(side);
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
  l.key.top = panelsBottom + 1.4 * f;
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
