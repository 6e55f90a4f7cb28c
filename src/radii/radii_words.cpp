// Why no radii bind, in the words `ringmodel radii`, `ringmodel build --radii design` and the
// Python module say it: the count of charges or circles that would bind, or the nucleus charge.
#include "radii/radii_words.hpp"

#include <cstddef>
#include <string>

#include "inputs/field_text.hpp"
#include "inputs/warnings.hpp"

namespace radii {

namespace {

// Both no_radii_message overloads end here when the reason is unchecked, since that outcome offers
// no count or nucleus charge to suggest, only the circle that fell short.
std::string unchecked_message(const NoRadii& no) {
  return "no radii found: circle " + std::to_string(no.circle) +
         " stayed below the margin when every circle was weighed together, however far its gaps were widened.\n";
}

}  // namespace

std::string phases_name(StartPhases phases) { return phases == StartPhases::zero ? "zero" : "alternate"; }

// One circle with a start phase of its own is enough for "given", even if the others follow the
// pattern. Otherwise iPhs decides, and a value other than 1 counts as alternate.
std::string phases_name(const model::RingModel& m) {
  for (const model::RingCircle& c : m.circles) {
    if (c.start) return "given";
  }
  return phases_name(m.par.iPhs == 1 ? StartPhases::zero : StartPhases::alternate);
}

// The model must hold at least one circle: with none, `same` stays true and front() would be read
// from an empty list.
std::string circles_text(const model::RingModel& m) {
  const auto nC = static_cast<std::int32_t>(m.circles.size());
  bool same = true;
  for (const model::RingCircle& c : m.circles) same = same && c.charges == m.circles.front().charges;
  if (same) {
    return inputs::count_of(nC, "circle", "circles") + " of " +
           inputs::count_of(m.circles.front().charges, "charge", "charges");
  }
  // Equal counts are not merged once one differs, so circles of 2, 8 and 8 charges give "3 circles
  // of 2, 8, 8 charges".
  std::string counts;
  for (const model::RingCircle& c : m.circles) counts += (counts.empty() ? "" : ", ") + std::to_string(c.charges);
  return inputs::count_of(nC, "circle", "circles") + " of " + counts + " charges";
}

std::string no_radii_message(const RadiiRequest& request, const NoRadii& no, const cli::Spelled& spelled) {
  const std::string margin = inputs::printed("%g", request.margin);
  switch (no.reason) {
    case NoRadii::Reason::charges: {
      std::string out = "no radii bind circles of " + inputs::count_of(request.charges, "charge", "charges") +
                        " with nZ - As >= " + margin + ": the outermost circle keeps only its own share " +
                        std::to_string(request.charges) +
                        " of the nucleus against the outward push of its own charges, which leaves it at most " +
                        inputs::printed("%.6g", no.ownMargin) + ".\n";
      // This test has to come first: 0 means that no count will do, and a request of 1 or more
      // charges would otherwise pass the next test and be told that the largest count is 0.
      if (no.largestCharges == 0) {
        out += "No count of charges per circle keeps that margin; give a smaller " + spelled("--margin") + ".\n";
      } else if (request.charges > no.largestCharges) {
        out += "The largest count that binds is " + std::to_string(no.largestCharges) + " charges per circle.\n";
      } else {
        // A count can also be too small. A single charge has no others on its circle to push it,
        // yet its share of the nucleus is only 1, so a margin of 1.5 needs more charges.
        out += "With this margin a circle needs from " + std::to_string(no.smallestCharges) + " to " +
               std::to_string(no.largestCharges) + " charges.\n";
      }
      return out;
    }
    // The gaps multiply: if each ratio were 2, R^3 would grow by 8 per circle, and 333 gaps would
    // use up a factor of 2^999, close to the default maxCube of 2^1000. Hence the advice is a
    // number of circles.
    case NoRadii::Reason::circles:
      return "no radii bind " + inputs::count_of(request.circles, "circle", "circles") + " of " +
             inputs::count_of(request.charges, "charge", "charges") + " with nZ - As >= " + margin +
             ": their gaps would spread the radii further than R^3 and 1/R^3 can be held in a double.\n"
             "The largest count that binds is " +
             inputs::count_of(no.largestCircles, "circle", "circles") + " of " +
             inputs::count_of(request.charges, "charge", "charges") + ".\n";
    case NoRadii::Reason::unchecked:
      break;
  }
  return unchecked_message(no);
}

std::string no_radii_message(const RingRadiiRequest& request, const NoRadii& no, const cli::Spelled& spelled) {
  const model::RingModel& m = request.model;
  // Circles of one count about a nucleus of their charge get the advice in charges per circle. The
  // counts and the margin are what that text reads, so maxCube and threads can keep their
  // defaults.
  if (ringinit_circles(m)) {
    RadiiRequest r;
    r.circles = static_cast<std::int32_t>(m.circles.size());
    r.charges = m.circles.front().charges;
    r.margin = request.margin;
    r.phases = m.par.iPhs == 1 ? StartPhases::zero : StartPhases::alternate;
    return no_radii_message(r, no, spelled);
  }
  const std::string margin = inputs::printed("%g", request.margin);
  switch (no.reason) {
    case NoRadii::Reason::charges: {
      // no.circle counts from 1, so it must be set for this reason; 0 would wrap to a huge index.
      const auto j = static_cast<std::size_t>(no.circle - 1);
      double inside = 0.0;
      // The charges are negative, so the sign is turned to give a positive amount to take from the
      // nucleus. For circle 3 outside circles of 2 and 8 charges of -1, inside is 10, and a
      // nucleus of 18 leaves 8 before the circle's own push.
      for (std::size_t i = 0; i < j; ++i) inside += m.circles[i].charges * -m.circles[i].charge;
      std::string out = "no radii bind circle " + std::to_string(no.circle) + " (" +
                        inputs::count_of(m.circles[j].charges, "charge", "charges") + ") with qZ - As >= " + margin +
                        ": however wide its gaps, it keeps at most " + inputs::printed("%.6g", no.ownMargin) +
                        ", the nucleus charge " + inputs::printed("%.10g", m.nucleus.charge);
      if (j > 0) out += " less the charge " + inputs::printed("%.10g", inside) + " of the circles inside it";
      out += ", against the outward push of its own charges.\nA nucleus of charge above " +
             inputs::printed("%.6g", no.leastNucleus) +
             " binds every circle (" + spelled("--nucleus-charge") + "), and so do fewer charges on circle " + std::to_string(no.circle) +
             ".\n";
      return out;
    }
    // The circles may differ, so the count holds for the innermost ones in their order, not for a
    // free choice among them.
    case NoRadii::Reason::circles:
      return "no radii bind these " + circles_text(m) + " with qZ - As >= " + margin +
             ": their gaps would spread the radii further than R^3 and 1/R^3 can be held in a double.\n"
             "The first " +
             inputs::count_of(no.largestCircles, "circle", "circles") + " fit.\n";
    case NoRadii::Reason::unchecked:
      break;
  }
  return unchecked_message(no);
}

}  // namespace radii
