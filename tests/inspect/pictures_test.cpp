// Pictures: the files are what their extension says, and the plan puts every charge where it
// is, gives a wide range of radii a logarithmic scale and thins the arrows out beyond a limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "inspect/picture_plan.hpp"
#include "support/png_header.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/diagnostics.hpp"
#include "support/program_run.hpp"
#include "support/snapshot_fixture.hpp"
#include "support/xml_check.hpp"

namespace {

using png_header::big_endian;
using test_support::Outcome;
using test_support::RunFolder;

TEST(Pictures, EachFormatIsWhatItsExtensionSays) {
  RunFolder dir;
  dir.write("snap.dat", fixture::snapshot_text(fixture::ring_snapshot({.tilt = 0.4})));
  Outcome o = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--svg", "plain.svg", "--plot", "image.png"}});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("picture: plain.svg\npicture: image.png\n"), std::string::npos) << o.out;
  Outcome pdf = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--plot", "page.PDF"}});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  Outcome svg = dir.run({.program = RINGINSPECT_EXE, .args = {"snap.dat", "--plot", "drawing.Svg"}});
  ASSERT_EQ(svg.status, 0) << svg.err;

  std::string png = dir.read("image.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), static_cast<std::uint32_t>(inspect::kCanvasWidth));
  EXPECT_EQ(big_endian(png, 20), static_cast<std::uint32_t>(inspect::kCanvasHeight));

  std::string page = dir.read("page.PDF");
  EXPECT_EQ(page.substr(0, 5), "%PDF-");
  EXPECT_NE(page.find("%%EOF", page.size() - 16), std::string::npos);

  for (const char* name : {"plain.svg", "drawing.Svg"}) {
    std::string text = dir.read(name);
    xml_check::Summary doc = xml_check::parse(text);
    ASSERT_TRUE(doc.wellFormed) << name << ": " << doc.error;
    EXPECT_EQ(doc.root, "svg") << name;
    EXPECT_GT(doc.elements["path"] + doc.elements["use"], 10) << name;
  }
}

// One velocity edited: the charges stay on their circle, the one edited is named, and every
// charge is drawn where it is.
TEST(Pictures, AChangedVelocityMovesNothing) {
  snapshot::Snapshot s = fixture::ring_snapshot({.charges = 6, .radius = 2.0, .tilt = 0.1});
  s.particles[3].vel = {s.particles[3].vel.x * 1.3, s.particles[3].vel.y + 5.0, 7.0};
  fixture::finish(s);
  snapshot::Diagnostics d = snapshot::diagnose(s);
  ASSERT_EQ(d.circles.size(), 1u);
  EXPECT_EQ(d.circles[0].charges, 6u);
  EXPECT_EQ(d.circles[0].worst, 4u);
  EXPECT_EQ(d.circles[0].unbalanced, 1u);
  EXPECT_NEAR(d.circles[0].radius, 2.0, 1e-12);

  inspect::PicturePlan plan = inspect::plan_picture(s, d);
  EXPECT_EQ(plan.marked, 4u);  // particle 4
  for (std::size_t k : d.circles[0].members) {
    inspect::Point at = plan.face.at(s.particles[k].pos - d.frame.body);
    double r = std::hypot(at.x - plan.face.centre.x, at.y - plan.face.centre.y);
    EXPECT_NEAR(r, plan.circlePx[0], 1e-6) << "particle " << k + 1;
  }
  EXPECT_NEAR(plan.circlePx[0], plan.face.scale.outerPx, 1e-9);
  ASSERT_EQ(plan.labels.size(), 1u);
}

// Radii 1, 3 and 1e10: every circle is found, none is taken for the axis, and the picture
// spreads them out on a logarithmic scale.
TEST(Pictures, RadiiOverAWideRangeGetALogarithmicScale) {
  snapshot::Snapshot s = fixture::central_body(9.0, 1.0 - 9 * 1e-4);
  fixture::add_ring(s, {.charges = 3, .radius = 1.0, .tilt = 0.2}, 3.0);
  fixture::add_ring(s, {.charges = 3, .radius = 3.0, .tilt = 0.2}, 1.0);
  fixture::add_ring(s, {.charges = 3, .radius = 1e10, .tilt = 0.2}, 1e-5);
  fixture::finish(s);
  snapshot::Diagnostics d = snapshot::diagnose(s);
  EXPECT_TRUE(d.onAxis.empty());
  ASSERT_EQ(d.circles.size(), 3u);
  inspect::PicturePlan plan = inspect::plan_picture(s, d);
  EXPECT_TRUE(plan.face.scale.logarithmic);
  EXPECT_GT(plan.circlePx[0], 20.0);
  EXPECT_GT(plan.circlePx[1] - plan.circlePx[0], 5.0);
  EXPECT_NEAR(plan.circlePx[2], plan.face.scale.outerPx, 1.0);
  // Circles 1 and 3 get their numbers on the numbers' ray; circle 2, too close to circle 1
  // there, on another ray.
  ASSERT_EQ(plan.labels.size(), 3u);
  EXPECT_EQ(plan.labels[1].circle, 1u);
  EXPECT_FALSE(plan.labels[0].box.overlaps(plan.labels[1].box));

  snapshot::Snapshot narrow = fixture::ring_snapshot({});
  EXPECT_FALSE(inspect::plan_picture(narrow, snapshot::diagnose(narrow)).face.scale.logarithmic);
}

TEST(Pictures, ArrowsOnEveryChargeUpToALimit) {
  auto plan_of = [](int circles, int charges) {
    snapshot::Snapshot s = fixture::central_body(circles * charges, 0.5);
    for (int i = 1; i <= circles; ++i) {
      fixture::add_ring(s, {.charges = charges, .radius = 1.0 * i, .chargeMass = 0.5 / (circles * charges)},
                        1.0);
    }
    fixture::finish(s);
    snapshot::Diagnostics d = snapshot::diagnose(s);
    return inspect::plan_picture(s, d);
  };
  EXPECT_EQ(plan_of(10, 60).arrowStride, 1u);   // 600 charges: an arrow on each
  // All but the three innermost circles, whose charges stand at most 6.6 px apart: no room for
  // an arrow's shaft there, and the legend does not count them.
  EXPECT_EQ(plan_of(10, 60).arrowCircles, 7u);
  EXPECT_EQ(plan_of(10, 61).arrowStride, 2u);   // 610: on every second
  // A hundred circles 2 px apart: arrows on those at least 12 px apart, the outermost first,
  // on every k-th of their charges.
  inspect::PicturePlan crowded = plan_of(100, 100);
  // Dots only where they stand apart, along their circle and from the next circles' (more
  // than three dots between their centres); the crowded circles are bands, with no dots left
  // to make patterns.
  for (std::size_t i = 0; i < crowded.circlePx.size(); ++i) {
    if (!crowded.dotted[i]) continue;
    double px = crowded.circlePx[i];
    EXPECT_GT(2.0 * std::numbers::pi * px / 100.0, 3.0 * crowded.dot) << "circle " << i + 1;
    EXPECT_GT(px - (i > 0 ? crowded.circlePx[i - 1] : 0.0), 3.0 * crowded.dot) << "circle " << i + 1;
    if (i + 1 < crowded.circlePx.size()) {
      EXPECT_GT(crowded.circlePx[i + 1] - px, 3.0 * crowded.dot) << "circle " << i + 1;
    }
  }
  EXPECT_GT(std::count(crowded.dotted.begin(), crowded.dotted.end(), false), 80);
  EXPECT_TRUE(crowded.withArrows.back());
  EXPECT_GE(crowded.arrowCircles, 10u);
  EXPECT_LT(crowded.arrowCircles, 25u);
  EXPECT_EQ(crowded.arrowStride, (crowded.arrowCircles * 100 + 599) / 600);
  double last = 1e9;
  for (std::size_t i = crowded.circlePx.size(); i-- > 0;) {
    if (!crowded.withArrows[i]) continue;
    EXPECT_GE(last - crowded.circlePx[i], 12.0);
    last = crowded.circlePx[i];
  }
}

}  // namespace
