// Pictures for papers and talks: sizes in points (text of 7 pt or more in a 3.4-inch column),
// SVG text that stays text, ring numbers that never overlap, a ruler with enough ticks, a
// length scale in physical units, and an edge-on view in which no charge hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "inspect/painter.hpp"
#include "inspect/picture_draw.hpp"
#include "inspect/picture_file.hpp"
#include "inspect/picture_plan.hpp"
#include "support/png_header.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "support/files.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"
#include "support/xml_check.hpp"

namespace {

using png_header::big_endian;

using test_support::Outcome;
using test_support::RunFolder;

// A picture's plan measures its texts with the font library, whose caches live for the whole
// run: given back at the end of the tests as ringinspect gives them back at its end, so that
// the leak checker finds nothing.
class PictureCaches : public ::testing::Environment {
  void TearDown() override { inspect::release_picture_caches(); }
};
const ::testing::Environment* const kPictureCaches =
    ::testing::AddGlobalTestEnvironment(new PictureCaches);

using test_support::has;

// The number after each `lead` in the text ("width=\"" finds the width attributes).
std::vector<double> numbers_after(const std::string& text, const std::string& lead) {
  std::vector<double> values;
  for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    values.push_back(std::strtod(text.c_str() + at + lead.size(), nullptr));
  }
  return values;
}

// Twenty circles from radius 1 to 25, each with as many charges as its neighbours.
snapshot::Snapshot twenty_circles(int circles = 20, double span = 25.0, int charges = 4) {
  snapshot::Snapshot s = fixture::central_body(circles * charges, 0.5);
  for (int i = 0; i < circles; ++i) {
    double r = std::pow(span, static_cast<double>(i) / (circles - 1));
    fixture::add_ring(s,
                      {.charges = charges,
                       .radius = r,
                       .chargeMass = 0.5 / (circles * charges),
                       .phase = 0.1 * i},
                      1.0 / std::sqrt(r));
  }
  fixture::finish(s);
  return s;
}

// A figure for a 3.4-inch journal column: a PDF page and an SVG drawing 244.8 points wide,
// every text of the SVG 7 points or more; a PNG of the same size has the pixels its dpi asks
// for, a PNG sized in pixels those pixels.
TEST(Figures, SizedInPointsWithTextOfSevenPointsOrMore) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(twenty_circles()));
  struct Case {
    const char* args;
    const char* file;
    double width;   // points, or pixels for a PNG
    double height;  // 0: as high as the picture needs
  };
  for (const Case& c :
       {Case{"--plot col.pdf --size 3.4in", "col.pdf", 244.8, 0.0},
        Case{"--plot col.svg --size 3.4in", "col.svg", 244.8, 0.0},
        Case{"--plot face.svg --size 8.6cm --panels face --no-legend", "face.svg", 243.78, 0.0},
        Case{"--plot two.svg --size 7x5in", "two.svg", 504.0, 360.0},
        Case{"--plot col.png --size 3.4in --dpi 300", "col.png", 1020.0, 0.0},
        Case{"--plot talk.png --size 1920x1080", "talk.png", 1920.0, 1080.0}}) {
    SCOPED_TRACE(c.args);
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(std::string("snap.dat ") + c.args)});
    ASSERT_EQ(o.status, 1) << o.err;  // the fixture's speeds are not the balanced ones
    std::string file = dir.read(c.file);
    std::string name = c.file;
    if (name.ends_with(".pdf")) {
      std::vector<double> box = numbers_after(file, "/MediaBox [ 0 0 ");
      ASSERT_FALSE(box.empty());
      EXPECT_NEAR(box.front(), c.width, 0.01);
      // A column figure with its legend is at most a page of 9 inches high.
      const double height = std::strtod(file.c_str() + file.find(' ', file.find("/MediaBox [ 0 0 ") + 16), nullptr);
      EXPECT_LE(height, 648.0);
    } else if (name.ends_with(".png")) {
      EXPECT_EQ(big_endian(file, 16), static_cast<std::uint32_t>(std::lround(c.width)));
      if (c.height > 0.0) {
        EXPECT_EQ(big_endian(file, 20), static_cast<std::uint32_t>(c.height));
      }
    } else {
      xml_check::Summary svg = xml_check::parse(file);
      ASSERT_TRUE(svg.wellFormed) << svg.error;
      ASSERT_EQ(numbers_after(file, " width=\"").front(), std::round(c.width * 100.0) / 100.0);
      if (c.height > 0.0) {
        EXPECT_EQ(numbers_after(file, " height=\"").front(), c.height);
      }
      std::vector<double> sizes = numbers_after(file, " font-size=\"");
      ASSERT_FALSE(sizes.empty());
      for (double size : sizes) EXPECT_GE(size, 7.0);
    }
  }
}

// The forecast's picture takes the figure options as the snapshot's does: a column figure is
// 244.8 points wide with text of 7 points or more, its height what it needs and no more than a
// page; every PNG picture says its pixel density, the one asked for or 72 (a pixel a point).
TEST(Figures, EveryPictureTakesTheFigureOptions) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.charges = 4, .tilt = 0.1})));
  struct Case {
    const char* args;
    const char* file;
    double width;  // points, or pixels for a PNG
    double dpi;    // for a PNG: the density it says it has
  };
  for (const Case& c : {Case{"--forecast 1 --forecast-plot f.pdf --size 3.4in", "f.pdf", 244.8, 0.0},
                        Case{"--forecast 1 --forecast-plot f.svg --size 3.4in --no-legend", "f.svg", 244.8, 0.0},
                        Case{"--forecast 1 --forecast-plot f.svg --size 9cm --font-size 8", "f.svg", 255.12, 0.0},
                        Case{"--forecast 1 --forecast-plot f.png --size 3.4in --dpi 200", "f.png", 680.0, 200.0},
                        Case{"--forecast 1 --forecast-plot f.png", "f.png", 1200.0, 72.0},
                        Case{"--plot p.png --size 3.4in --dpi 600", "p.png", 2040.0, 600.0},
                        Case{"--plot p.png --size 800x600 --dpi 150", "p.png", 800.0, 150.0},
                        Case{"--plot p.png", "p.png", 1200.0, 72.0}}) {
    SCOPED_TRACE(c.args);
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(std::string("snap.dat ") + c.args)});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string file = dir.read(c.file);
    const std::string name = c.file;
    if (name.ends_with(".pdf")) {
      std::vector<double> box = numbers_after(file, "/MediaBox [ 0 0 ");
      ASSERT_FALSE(box.empty());
      EXPECT_NEAR(box.front(), c.width, 0.01);
      const double height = std::strtod(file.c_str() + file.find(' ', file.find("/MediaBox [ 0 0 ") + 16), nullptr);
      EXPECT_GT(height, 0.5 * c.width);
      EXPECT_LE(height, 9.0 * 72.0);
    } else if (name.ends_with(".png")) {
      EXPECT_EQ(big_endian(file, 16), static_cast<std::uint32_t>(std::lround(c.width)));
      EXPECT_NEAR(png_header::density(file), c.dpi, 0.0127);  // whole pixels per metre
    } else {
      xml_check::Summary svg = xml_check::parse(file);
      ASSERT_TRUE(svg.wellFormed) << svg.error;
      EXPECT_EQ(numbers_after(file, " width=\"").front(), std::round(c.width * 100.0) / 100.0);
      EXPECT_GT(svg.elements["text"], 10);  // text stays text
      for (double size : numbers_after(file, " font-size=\"")) EXPECT_GE(size, 7.0);
      // The notes under the plot are the legend's.
      EXPECT_EQ(has(svg.text, "Integration: energy kept"), !has(c.args, "--no-legend"));
    }
  }
  // The panels are the snapshot picture's alone.
  Outcome o = dir.run({.program = RINGINSPECT_EXE,
                       .args = test_support::words("snap.dat --forecast 1 --forecast-plot f.svg --panels face")});
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(has(o.err, "--panels chooses the panels of the snapshot's picture")) << o.err;
}

// SVG text is <text> elements an editor can change, not glyph outlines; the legend and the
// title are left out on request, and one panel drawn alone.
TEST(Figures, SvgLabelsAreText) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.2})));
  ASSERT_EQ(dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--svg", "full.svg"}}).status, 0);
  xml_check::Summary full = xml_check::parse(dir.read("full.svg"));
  ASSERT_TRUE(full.wellFormed) << full.error;
  EXPECT_EQ(full.elements["use"], 0);  // no glyph drawn as a shape
  EXPECT_GT(full.elements["text"], 20);
  for (const char* text :
       {"Seen along the rotation axis", "Seen edge-on", "consistent and balanced",
        "describes the start (t = 0)", "4 particles, 1 circle", "rotation axis, tilt 11.46\u00b0", " a\u2080", " eV"}) {
    EXPECT_TRUE(has(full.text, text)) << text;
  }

  // A snapshot out of balance has no balance at the start to speak of.
  dir.write("slow.dat", fixture::snapshot_text(fixture::ring_snapshot({.speedFactor = 0.9})));
  ASSERT_EQ(dir.run({.program = RINGINSPECT_EXE, .args = {"slow.dat", "--svg", "slow.svg"}}).status, 1);
  xml_check::Summary slow = xml_check::parse(dir.read("slow.svg"));
  EXPECT_TRUE(has(slow.text, "NOT BALANCED"));
  EXPECT_FALSE(has(slow.text, "describes the start"));

  // Without the legend a figure has no furniture: no title, no panel titles or captions, no
  // frames (the white page is the one rectangle); the drawing's own labels stay.
  ASSERT_EQ(
      dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--svg", "bare.svg", "--panels", "edge", "--no-legend"}}).status, 0);
  xml_check::Summary bare = xml_check::parse(dir.read("bare.svg"));
  EXPECT_TRUE(has(bare.text, "rotation axis, tilt"));
  for (const char* text :
       {"Seen edge-on", "looking along", "Seen along the rotation axis", "consistent and balanced", "4 particles"}) {
    EXPECT_FALSE(has(bare.text, text)) << text;
  }
  EXPECT_EQ(bare.elements["rect"], 1);
}

// Ring numbers never overlap each other or the central body's charge, whatever the circles:
// many on a linear scale, many on a logarithmic one, a few; the outermost circle always has
// its number.
TEST(Figures, RingNumbersNeverOverlap) {
  struct Case {
    int circles;
    double span;
  };
  for (const Case& c : {Case{300, 1.5}, Case{300, 1e4}, Case{20, 25.0}, Case{3, 3.0}}) {
    SCOPED_TRACE(std::to_string(c.circles) + " circles over a factor " + std::to_string(c.span));
    snapshot::Snapshot s = twenty_circles(c.circles, c.span, 3);
    snapshot::Diagnostics d = snapshot::diagnose(s);
    ASSERT_EQ(d.circles.size(), static_cast<std::size_t>(c.circles));
    inspect::PicturePlan plan = inspect::plan_picture(s, d);
    ASSERT_FALSE(plan.labels.empty());
    EXPECT_EQ(plan.labels.back().circle, d.circles.size() - 1);
    for (std::size_t i = 0; i < plan.labels.size(); ++i) {
      const inspect::Box& a = plan.labels[i].box;
      double r = std::hypot(a.left + a.width / 2.0 - plan.face.centre.x,
                            a.top + a.height / 2.0 - plan.face.centre.y);
      EXPECT_GT(r, plan.central_radius()) << "circle " << plan.labels[i].circle + 1;
      for (std::size_t j = i + 1; j < plan.labels.size(); ++j) {
        EXPECT_FALSE(a.overlaps(plan.labels[j].box))
            << "circles " << plan.labels[i].circle + 1 << " and " << plan.labels[j].circle + 1;
      }
    }
  }
}

// Twenty circles over a factor 25 (a logarithmic scale over not much more than a decade) get a
// ruler with several numbered ticks, in order and apart.
TEST(Figures, LogarithmicRulerOfTwentyCirclesHasEnoughTicks) {
  snapshot::Snapshot s = twenty_circles();
  snapshot::Diagnostics d = snapshot::diagnose(s);
  inspect::PicturePlan plan = inspect::plan_picture(s, d);
  ASSERT_TRUE(plan.face.scale.logarithmic);
  std::vector<double> numbered;
  double last = -1.0;
  for (const auto& tick : plan.length.ticks) {
    EXPECT_GT(tick.px, last);
    last = tick.px;
    if (!tick.label.empty() && tick.label != "0") numbered.push_back(tick.px);
  }
  EXPECT_GE(numbered.size(), 3u);
  for (std::size_t i = 1; i < numbered.size(); ++i) EXPECT_GT(numbered[i] - numbered[i - 1], 12.0);
}

// The length scale is in bohr radii or picometres when the trailer gives the units, in lU
// otherwise; the bar is a round length of it.
TEST(Figures, LengthScaleInPhysicalUnits) {
  struct Case {
    double lU;  // m
    const char* unit;
    double bar;
  };
  // The ring's charges at 2 lU: 0.18 a0 (drawn in pm), 3.8 a0, or no physical length.
  for (const Case& c : {Case{4.86e-12, "pm", 2.0}, Case{1e-10, "a0", 0.5}, Case{0.0, "lU", 0.5}}) {
    SCOPED_TRACE(c.unit);
    snapshot::Snapshot s = fixture::ring_snapshot({});
    s.trailer.lU = c.lU;
    s.trailer.vInv = c.lU > 0.0 ? 1e-16 / c.lU : 0.0;
    snapshot::Diagnostics d = snapshot::diagnose(s);
    inspect::PicturePlan plan = inspect::plan_picture(s, d);
    EXPECT_EQ(plan.length.unit, c.unit);
    EXPECT_NEAR(plan.length.bar, c.bar, 1e-12);
  }
}

// One circle of two charges, both on the line where its plane meets the 1-2 plane: looking
// along that line would put them behind and in front of the central body, so the edge-on view
// turns until both stand clear of it.
TEST(Figures, EdgeOnViewHidesNoChargeOfARingOfTwo) {
  snapshot::Snapshot s = fixture::ring_snapshot({.charges = 2, .tilt = 0.1, .phase = 0.0});
  snapshot::Diagnostics d = snapshot::diagnose(s);
  inspect::PicturePlan plan = inspect::plan_picture(s, d);
  EXPECT_NE(plan.edgeTurn, 0.0);
  for (std::size_t k : d.circles[0].members) {
    inspect::Point at = plan.edge.at(s.particles[k].pos - d.frame.body);
    EXPECT_GT(std::hypot(at.x - plan.edge.centre.x, at.y - plan.edge.centre.y),
              plan.central_radius() + plan.dot)
        << "particle " << k + 1;
  }
  // Charges off that line need no turn.
  snapshot::Snapshot three = fixture::ring_snapshot({.charges = 3, .tilt = 0.1, .phase = 0.5});
  EXPECT_EQ(inspect::plan_picture(three, snapshot::diagnose(three)).edgeTurn, 0.0);
}

// A painter that keeps what is drawn: the texts with their boxes and the lines, by colour.
class RecordingPainter : public inspect::paint::Painter {
 public:
  struct Text {
    std::string text;
    inspect::Box box;
  };
  struct Line {
    inspect::Point a, b;
    inspect::paint::Colour colour;
  };
  explicit RecordingPainter(inspect::paint::TextMeasure& m) : Painter(m) {}
  std::vector<Text> texts;
  std::vector<Line> lines;
  void fill_circle(inspect::Point, double, inspect::paint::Colour) override {}
  void stroke_circle(inspect::Point, double, inspect::paint::Colour, double) override {}
  void line(inspect::Point a, inspect::Point b, inspect::paint::Colour c, double, double) override {
    lines.push_back({a, b, c});
  }
  void polyline(const std::vector<inspect::Point>&, const inspect::paint::LineStyle&, double) override {}
  void fill_triangle(inspect::Point, inspect::Point, inspect::Point, inspect::paint::Colour) override {}
  void box(double, double, double, double, double, inspect::paint::Colour, inspect::paint::Colour, double) override {}
  void clip(const inspect::Box&) override {}
  void unclip() override {}

 protected:
  void draw_text(inspect::Point at, const std::string& utf8, double size, inspect::paint::Colour, bool, bool,
                 double width) override {
    // From the baseline up by the height of a capital, down by a descender.
    texts.push_back({utf8, {at.x, at.y - 0.75 * size, width, 0.95 * size}});
  }
};

// Whether the segment from a to b passes through the box.
bool crosses(inspect::Point a, inspect::Point b, const inspect::Box& box) {
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0;
    const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    if (x >= box.left && x <= box.left + box.width && y >= box.top && y <= box.top + box.height) return true;
  }
  return false;
}

// The edge-on drawing is as high as what it shows: a strip for a flat system, a square for one
// turned far from the file's plane, every particle inside it; its labels touch neither the
// rotation axis nor axis 3, at every size and whichever way the axis leans.
TEST(Figures, EdgeOnDrawingFitsWhatItShowsAndItsLabelsStayClear) {
  struct Case {
    double tilt;
    const char* size;  // as --size takes it, "" for none
    bool strip;
  };
  for (const Case& c : {Case{0.1, "", true}, Case{-0.1, "3.4in", true}, Case{0.1, "7x3in", true},
                        Case{0.02, "3.4in", true}, Case{1.2, "", false}, Case{-0.6, "3.4in", false}}) {
    SCOPED_TRACE(std::to_string(c.tilt) + " " + c.size);
    snapshot::Snapshot s = twenty_circles(8, 8.7, 6);
    for (snapshot::Particle& q : s.particles) {  // turned about axis 1 by the tilt
      auto turn = [&](snapshot::Vec3 v) {
        return snapshot::Vec3{v.x, v.y * std::cos(c.tilt) - v.z * std::sin(c.tilt),
                              v.y * std::sin(c.tilt) + v.z * std::cos(c.tilt)};
      };
      q.pos = turn(q.pos);
      q.vel = turn(q.vel);
    }
    snapshot::Diagnostics d = snapshot::diagnose(s);
    inspect::PictureOptions options;
    if (*c.size != '\0') {
      const auto size = std::get<inspect::PictureSize>(inspect::parse_picture_size(c.size));
      options.width = size.width;
      options.height = size.height;
      options.pixels = size.pixels;
      options.legend = size.height == 0.0;
    }
    options.panels = inspect::Panels::both;  // a narrow figure shows the face panel alone
    inspect::paint::TextMeasure measure;
    auto prepared = inspect::prepare_picture(s, d, options, measure);
    ASSERT_TRUE(std::holds_alternative<inspect::Picture>(prepared)) << std::get<std::string>(prepared);
    const inspect::Picture& picture = std::get<inspect::Picture>(prepared);
    const inspect::PanelBox& face = picture.layout.face;
    const inspect::PanelBox& edge = picture.layout.edge;
    if (c.strip) {
      EXPECT_LT(edge.drawingHeight, 0.5 * face.drawingHeight);
    } else {
      EXPECT_GT(edge.drawingHeight, 0.5 * face.drawingHeight);
    }
    for (const snapshot::Particle& q : s.particles) {
      const inspect::Point at = picture.plan.edge.at(q.pos - d.frame.body);
      EXPECT_LE(std::fabs(at.y - edge.centre.y), edge.drawingHeight / 2.0);
    }

    RecordingPainter painter(measure);
    inspect::draw_picture(painter, s, d, picture);
    const RecordingPainter::Text* axis3 = nullptr;
    const RecordingPainter::Text* rotation = nullptr;
    for (const auto& t : painter.texts) {
      if (t.text == "axis 3") axis3 = &t;
      if (t.text.starts_with("rotation axis")) rotation = &t;
    }
    ASSERT_TRUE(axis3 != nullptr && rotation != nullptr);
    for (const auto& l : painter.lines) {
      const bool rotationAxis = std::fabs(l.colour.r - inspect::paint::kAxis.r) < 1e-9 &&
                                std::fabs(l.colour.b - inspect::paint::kAxis.b) < 1e-9;
      const bool fileAxis = std::fabs(l.a.x - l.b.x) < 1e-9 && std::fabs(l.a.x - edge.centre.x) < 1e-9;
      if (!rotationAxis && !fileAxis) continue;
      EXPECT_FALSE(crosses(l.a, l.b, axis3->box)) << (rotationAxis ? "rotation axis" : "axis 3");
      EXPECT_FALSE(crosses(l.a, l.b, rotation->box)) << (rotationAxis ? "rotation axis" : "axis 3");
    }
    EXPECT_FALSE(axis3->box.overlaps(rotation->box));
  }
}

// Circles whose numbers have no room on the numbers' ray get them on another: six circles of
// three charges from radius 1 to 1.6 stand closer than a number is high, and each has its
// number, none overlapping another.
TEST(Figures, RingNumbersFindRoomOnOtherRays) {
  snapshot::Snapshot s = twenty_circles(6, 1.6, 3);
  snapshot::Diagnostics d = snapshot::diagnose(s);
  inspect::PicturePlan plan = inspect::plan_picture(s, d);
  ASSERT_LT(plan.circlePx[1] - plan.circlePx[0], 1.3 * plan.geometry.font);
  std::vector<std::size_t> numbered;
  for (const inspect::RingLabel& l : plan.labels) numbered.push_back(l.circle + 1);
  EXPECT_EQ(numbered, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
  for (std::size_t i = 0; i < plan.labels.size(); ++i) {
    for (std::size_t j = i + 1; j < plan.labels.size(); ++j) EXPECT_FALSE(plan.labels[i].box.overlaps(plan.labels[j].box));
  }
}

// The top of a PDF's page: its height in points.
double pdf_height(const std::string& file) {
  const std::size_t box = file.find("/MediaBox [ 0 0 ");
  return std::strtod(file.c_str() + file.find(' ', box + 16), nullptr);
}

// A narrow figure is laid out for its width: at 3.4 inches the face panel alone with a compact
// key, at most as high as it is wide; both panels when asked for (then as high as they need,
// at most a page); both side by side in a wide and low figure, where the height sets the
// drawings' size; a picture as wide as a page keeps the report's title, frames and legend.
TEST(Figures, NarrowFiguresAreLaidOutForTheirWidth) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(twenty_circles(8, 8.7, 6)));
  struct Case {
    const char* args;
    double width, leastHeight, mostHeight;  // points
    bool edge;                              // the edge-on panel is drawn
    bool report;                            // with the title and the legend
  };
  for (const Case& c : {Case{"--size 3.4in", 244.8, 220.0, 244.8, false, false},
                        Case{"--size 3.4in --no-legend", 244.8, 220.0, 244.8, false, false},
                        Case{"--size 8.6cm --panels both", 243.78, 300.0, 648.0, true, false},
                        Case{"--size 5x2.2in", 360.0, 158.4, 158.4, true, false},
                        Case{"--size 7in", 504.0, 300.0, 648.0, true, true}}) {
    SCOPED_TRACE(c.args);
    Outcome o = dir.run(
        {.program = RINGINSPECT_EXE,
         .args = test_support::words(std::string("snap.dat --plot f.pdf --svg f.svg ") + c.args)});
    ASSERT_EQ(o.status, 1) << o.err;  // the fixture's speeds are not the balanced ones
    const std::string pdf = dir.read("f.pdf");
    EXPECT_NEAR(numbers_after(pdf, "/MediaBox [ 0 0 ").front(), c.width, 0.01);
    EXPECT_GE(pdf_height(pdf), c.leastHeight - 0.01);
    EXPECT_LE(pdf_height(pdf), c.mostHeight + 0.01);
    const std::string svg = dir.read("f.svg");
    EXPECT_TRUE(has(svg, "id=\"face-panel\""));
    EXPECT_EQ(has(svg, "id=\"edge-panel\""), c.edge);
    const xml_check::Summary text = xml_check::parse(svg);
    EXPECT_EQ(has(text.text, "Seen along the rotation axis"), c.report);
    EXPECT_EQ(has(text.text, "central body: charge +48, mass 0.5 mTot"), c.report);
    // A figure's key says what the marks mean in a few words, unless the legend is left out.
    EXPECT_EQ(has(text.text, "central body +48") && has(text.text, "NOT BALANCED"),
              !has(c.args, "--no-legend"))
        << text.text;
    for (double size : numbers_after(svg, " font-size=\"")) EXPECT_GE(size, 7.0);
  }
}

// Every circle can be told by its number, at every size: a number on its circle crosses no
// other circle's line (it would leave the reader to guess which it names), and circles too
// close together for that get theirs in a row beside them, each with a line that ends on its
// own circle, no two lines crossing. Eight circles of six from radius 1 to 8.7 stand 2 to 4
// points apart at the centre of a 3.4-inch figure.
TEST(Figures, EveryCircleCanBeToldByItsNumber) {
  snapshot::Snapshot s = twenty_circles(8, 8.7, 6);
  snapshot::Diagnostics d = snapshot::diagnose(s);
  for (const char* size : {"", "3.4in", "8.6cm", "7x3in", "2000x1400"}) {
    for (bool legend : {true, false}) {
      if (legend && has(size, "x3in")) continue;  // a report's legend has no room in 3 inches
      SCOPED_TRACE(std::string(size) + (legend ? "" : " without the legend"));
      inspect::PictureOptions options;
      if (*size != '\0') {
        const auto parsed = std::get<inspect::PictureSize>(inspect::parse_picture_size(size));
        options.width = parsed.width;
        options.height = parsed.height;
        options.pixels = parsed.pixels;
      }
      options.legend = legend;
      inspect::paint::TextMeasure measure;
      const auto prepared = inspect::prepare_picture(s, d, options, measure);
      ASSERT_TRUE(std::holds_alternative<inspect::Picture>(prepared))
          << std::get<std::string>(prepared);
      const inspect::PicturePlan& plan = std::get<inspect::Picture>(prepared).plan;
      // Each circle's distance from the centre, where its charges are drawn.
      const inspect::Point centre = plan.face.centre;
      auto distance = [&](inspect::Point q) { return std::hypot(q.x - centre.x, q.y - centre.y); };
      std::vector<double> radius;
      for (const snapshot::CircleReport& c : d.circles) {
        radius.push_back(distance(plan.face.at(s.particles[c.members.front()].pos - d.frame.body)));
      }
      std::vector<int> numbers(d.circles.size(), 0);
      for (const inspect::RingLabel& l : plan.labels) ++numbers[l.circle];
      for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], 1) << "circle " << i + 1;
      for (std::size_t a = 0; a < plan.labels.size(); ++a) {
        const inspect::RingLabel& l = plan.labels[a];
        const inspect::Box& b = l.box;
        // The distances from the centre that the number's box spans.
        const double near =
            std::hypot(std::max({b.left - centre.x, 0.0, centre.x - b.left - b.width}),
                       std::max({b.top - centre.y, 0.0, centre.y - b.top - b.height}));
        double far = 0.0;
        for (double x : {b.left, b.left + b.width}) {
          for (double y : {b.top, b.top + b.height}) far = std::max(far, distance({x, y}));
        }
        for (std::size_t i = 0; i < radius.size(); ++i) {
          const bool crossed = radius[i] >= near && radius[i] <= far;
          if (i == l.circle && !l.leader) {
            EXPECT_TRUE(crossed) << "the number of circle " << i + 1 << " is off its circle";
          } else {
            EXPECT_FALSE(crossed) << "the number of circle " << l.circle + 1 << " crosses circle "
                                  << i + 1;
          }
        }
        if (l.leader) {
          // From next to its number to its own circle.
          EXPECT_NEAR(distance(l.to), radius[l.circle], 1e-6)
              << "the line of circle " << l.circle + 1;
          const double dx = std::max({b.left - l.from.x, 0.0, l.from.x - b.left - b.width});
          const double dy = std::max({b.top - l.from.y, 0.0, l.from.y - b.top - b.height});
          EXPECT_LT(std::hypot(dx, dy), 0.5 * plan.geometry.font)
              << "the line of circle " << l.circle + 1;
        }
        for (std::size_t o = a + 1; o < plan.labels.size(); ++o) {
          const inspect::RingLabel& m = plan.labels[o];
          EXPECT_FALSE(b.overlaps(m.box)) << "circles " << l.circle + 1 << " and " << m.circle + 1;
          if (l.leader && m.leader) {
            // Two segments cross when each one's ends lie on either side of the other's line.
            auto side = [](inspect::Point p, inspect::Point q, inspect::Point r) {
              return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
            };
            const bool cross = side(l.from, l.to, m.from) * side(l.from, l.to, m.to) < 0.0 &&
                               side(m.from, m.to, l.from) * side(m.from, m.to, l.to) < 0.0;
            EXPECT_FALSE(cross) << "the lines of circles " << l.circle + 1 << " and "
                                << m.circle + 1;
          }
        }
      }
    }
  }
}

// Wrong picture options are usage errors; a height with no room for the panels is an error of
// that picture, which leaves nothing behind.
TEST(Figures, WrongOptions) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({})));
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c : {Case{"--plot p.svg --size 3.4q", "--size 3.4q: give a width"},
                        Case{"--plot p.svg --size 0.5in", "below 72 points"},
                        Case{"--plot p.png --size 20000x100", "larger than the largest picture"},
                        Case{"--size 3.4in", "need --svg, --plot or --forecast-plot"},
                        Case{"--plot p.svg --panels top", "--panels top: give face, edge or both"},
                        Case{"--plot p.svg --font-size 0", "--font-size needs"},
                        Case{"--plot p.svg --dpi 5", "--dpi needs"},
                        Case{"--plot p.png --dpi 300dpi", "--dpi: value '300dpi' is not a finite number"},
                        Case{"--plot p.svg --font-size 9pt", "--font-size: value '9pt' is not a finite number"},
                        Case{"--plot p.svg --size 3.4x1.2in", "leaves no room for the panels"},
                        Case{"--plot p.png --size 60x60in", "larger than 16384 pixels a side"}}) {
    Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = test_support::words(std::string("snap.dat ") + c.args)});
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_TRUE(has(o.err, c.message)) << c.args << "\n" << o.err;
    EXPECT_FALSE(dir.exists("p.svg") || dir.exists("p.png")) << c.args;
  }
}

}  // namespace
