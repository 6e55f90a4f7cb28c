// Pictures for papers and talks: sizes in points (text of 7 pt or more in a 3.4-inch column),
// SVG text that stays text, ring numbers that never overlap, a ruler with enough ticks, a
// length scale in physical units, and an edge-on view in which no charge hides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "inspect/picture_file.hpp"
#include "inspect/picture_plan.hpp"
#include "inspect/png_header.hpp"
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
        "describes the start (t = 0)", "4 particles, 1 circle", "rotation axis, tilt 11.46\u00b0", " a0", " eV"}) {
    EXPECT_TRUE(has(full.text, text)) << text;
  }

  // A snapshot out of balance has no balance at the start to speak of.
  dir.write("slow.dat", fixture::snapshot_text(fixture::ring_snapshot({.speedFactor = 0.9})));
  ASSERT_EQ(dir.run({.program = RINGINSPECT_EXE, .args = {"slow.dat", "--svg", "slow.svg"}}).status, 1);
  xml_check::Summary slow = xml_check::parse(dir.read("slow.svg"));
  EXPECT_TRUE(has(slow.text, "NOT BALANCED"));
  EXPECT_FALSE(has(slow.text, "describes the start"));

  ASSERT_EQ(
      dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--svg", "bare.svg", "--panels", "edge", "--no-legend"}}).status, 0);
  xml_check::Summary bare = xml_check::parse(dir.read("bare.svg"));
  EXPECT_TRUE(has(bare.text, "Seen edge-on"));
  for (const char* text :
       {"Seen along the rotation axis", "consistent and balanced", "4 particles"}) {
    EXPECT_FALSE(has(bare.text, text)) << text;
  }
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
