/*
 * Turns the texts of a typed command into a checked build request, and words what is said when a
 * build is refused or fails. request_of fills the model in a fixed order: first the counts per
 * circle, since the default nucleus charge, the phases file and the number of radii all depend on
 * them, then the nucleus, the phases and the radii, with check_model last over the result. The
 * checks and the default snapshot name need only a request or its model, so a model read from a
 * file goes through them as well. Refusals made here are thrown as cli::Error of the usage kind,
 * and no state is kept between calls.
 */
#include "builder/build_request.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cli/failure.hpp"
#include "cli/option_values.hpp"
#include "formats/files.hpp"
#include "inputs/circle_files.hpp"
#include "inputs/field_text.hpp"
#include "inputs/warnings.hpp"
#include "model/constants.hpp"
#include "recio/status.hpp"

namespace builder {

namespace record = formats::record;

namespace {

[[noreturn]] void refuse(const std::string& message) { throw cli::Error(cli::Failure::usage, message); }

// A list of reals ("1.5,4"), or nothing when the text is not one (a file name).
std::optional<std::vector<double>> real_list(const std::string& text) {
  // A list is told from a file name by trying to read it: each part between commas must be a
  // number to its last character. "1.5,4" gives 1.5 and 4, while "radii.txt" fails at its first
  // letter. A file whose whole name is a number, such as "12", is therefore taken as a list of one
  // radius.
  std::vector<double> values;
  for (const std::string& part : split(text)) {
    double v = 0.0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, v);
    // from_chars skips no leading space and takes no plus sign, so "1.5, 4" is not a list. It does
    // read "inf" and "nan", which check_radii turns down later.
    if (part.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    values.push_back(v);
  }
  return values;
}

// What stops the reading of a file of one record per circle.
std::string unreadable(const inputs::CircleFile& f) {
  // f.failure is dereferenced here, so a caller tests it first, as both calls in request_of do.
  return f.name + " holds " + std::to_string(f.values.size()) + " readable records of the one per circle needed (" +
         recio::report_line(*f.failure) + ")";
}

// A list stands for its own circles, and a single count is repeated over the number of circles:
// "2,8" gives 2 and 8, while "8" with three circles gives 8, 8, 8.
std::vector<std::int32_t> counts_of(const inputs::ModelOptions& o) {
  const std::string& text = o.text[record::kNQ];
  std::vector<std::int32_t> counts;
  const std::vector<std::string> parts = split(text);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The range starts at 0 so that a typed 0 reaches the test below, whose message names the
    // circle.
    const std::int32_t n =
        cli::integer_value(o.spelled("--charges"), parts[i], 0, std::numeric_limits<std::int32_t>::max());
    if (n < 1) {
      refuse(o.spelled("--charges") + " " + text + ": circle " + std::to_string(i + 1) +
             " holds no charge; every circle holds at least 1");
    }
    counts.push_back(n);
  }
  // --circles is read only where it matters: to repeat a single count, or to be compared with the
  // list when it was given. For "2,8" without --circles its text is not looked at.
  if (counts.size() == 1 || o.circles_given) {
    const std::int32_t nC = cli::integer_value(o.spelled("--circles"), o.text[record::kNC], 1, 1000000);
    if (counts.size() == 1) return std::vector<std::int32_t>(static_cast<std::size_t>(nC), counts.front());
    if (static_cast<std::size_t>(nC) != counts.size()) {
      refuse(o.spelled("--circles") + " " + o.text[record::kNC] + " " + o.spelled("--charges") + " " + text + ": " +
             std::to_string(counts.size()) + " counts for " + std::to_string(nC) +
             " circles; give one count for every circle, or leave " + o.spelled("--circles") + " out");
    }
  }
  return counts;
}

}  // namespace

// The result holds at least one part, so callers may take the first. Empty parts are kept, so that
// a stray comma is noticed: "2,,8" gives three parts, and "2," gives "2" and an empty one.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 1;
  }
}

void check_radii(const std::vector<double>& R, const std::string& source) {
  for (std::size_t i = 0; i < R.size(); ++i) {
    if (!(std::isfinite(R[i]) && R[i] > 0.0)) {
      refuse(source + ": the radius " + inputs::shortest(R[i]) + " of circle " + std::to_string(i + 1) +
             " is not a positive finite number");
    }
    // Each radius is compared with those before it, so the lower circle is named first. The
    // comparison is exact and the order is free: 4 and 1.5 pass, 1.5 and 1.5 do not.
    for (std::size_t k = 0; k < i; ++k) {
      if (R[k] == R[i]) {
        refuse(source + ": circles " + std::to_string(k + 1) + " and " + std::to_string(i + 1) +
               " are both at radius " + inputs::shortest(R[i]) + "; two circles at one radius would meet");
      }
    }
  }
}

// Stops at the first fault, going from the nucleus through the circles, radii and quantum numbers
// to the margin. The two texts serve only to name the source in a message.
void check_model(const BuildRequest& request, const std::string& nucleus, const std::string& radii_source) {
  const model::RingModel& m = request.model;
  if (!(std::isfinite(m.nucleus.charge) && m.nucleus.charge > 0.0)) {
    refuse(nucleus + ": the nucleus charge " + inputs::shortest(m.nucleus.charge) +
           " is not above 0; a nucleus holds its circles with a positive charge");
  }
  if (!(std::isfinite(m.nucleus.mass) && m.nucleus.mass > 0.0)) {
    refuse(nucleus + ": the nucleus mass " + inputs::shortest(m.nucleus.mass) + " kg is not a positive finite number");
  }
  // default_snapshot reads the first circle, so both readers call it only after this test.
  if (m.circles.empty()) refuse("the model has no circle");
  // The one added is the nucleus, which is numbered along with the circle charges.
  if (model::circle_charges(m) + 1 > std::numeric_limits<std::int32_t>::max()) {
    refuse("the model has more charges than a 32-bit particle count can number");
  }
  for (std::size_t i = 0; i < m.circles.size(); ++i) {
    const model::RingCircle& c = m.circles[i];
    const std::string circle = "circle " + std::to_string(i + 1);
    if (c.charges < 1)
      refuse(circle + " holds " + std::to_string(c.charges) + " charges; every circle holds at least 1");
    // The sign is left free; only a zero or non-finite charge is refused.
    if (!(std::isfinite(c.charge) && c.charge != 0.0)) {
      refuse(circle + ": the charge " + inputs::shortest(c.charge) + " of its charges is not a nonzero finite number");
    }
    if (!(std::isfinite(c.mass) && c.mass > 0.0)) {
      refuse(circle + ": the mass " + inputs::shortest(c.mass) + " kg of its charges is not a positive finite number");
    }
    if (c.start && !std::isfinite(*c.start)) refuse(circle + ": the start phase is not a finite number");
  }
  // Under a rule the readers leave R unfilled, so there is nothing to check yet.
  if (request.radii == RadiiRule::given) {
    std::vector<double> R;
    for (const model::RingCircle& c : m.circles) R.push_back(c.R);
    check_radii(R, radii_source);
  }
  // The list may be empty or shorter than the circles; only the entries present are tested.
  for (std::size_t i = 0; i < request.quantum.size(); ++i) {
    if (request.quantum[i] < 1) {
      refuse("circle " + std::to_string(i + 1) + ": the quantum number " + std::to_string(request.quantum[i]) +
             " is below 1");
    }
  }
  // A margin from a model file has been checked only for being finite, so this is where its zero
  // or negative value is refused.
  if (!(std::isfinite(request.margin) && request.margin > 0.0)) refuse("the margin must be a positive number");
}

// Needs at least one circle. Two circles of 8 give ring2x8.snap. The name tells the counts alone,
// so models that differ only in radii or nucleus share it.
std::string default_snapshot(const model::RingModel& m) {
  bool same = true;
  for (const model::RingCircle& c : m.circles) same = same && c.charges == m.circles.front().charges;
  if (same) {
    return "ring" + std::to_string(m.circles.size()) + "x" + std::to_string(m.circles.front().charges) + ".snap";
  }
  std::string name = "ring";
  for (const model::RingCircle& c : m.circles) name += "-" + std::to_string(c.charges);
  return name + ".snap";
}

// typed.options must be set by the caller: it starts as null and is dereferenced at once.
BuiltRequest request_of(const TypedModel& typed) {
  const inputs::ModelOptions& o = *typed.options;
  inputs::ModelValues values = inputs::model_values(o, false);
  BuiltRequest out;
  out.notes = std::move(values.notes);
  BuildRequest& r = out.request;
  r.spelled = o.spelled;
  model::RingModel& m = r.model;
  m.par = values.par;
  // "file" also gives 0 here; its phases are set circle by circle further down.
  m.par.iPhs = o.phases == "zero" ? 1 : 0;

  const std::vector<std::int32_t> counts = counts_of(o);
  // Summed in 64 bits, since counts that each fit in 32 bits may not fit together. check_model
  // refuses such a total afterwards.
  std::int64_t electrons = 0;
  for (const std::int32_t n : counts) {
    model::RingCircle c;
    c.charges = n;
    c.charge = model::kCircleCharge;
    c.mass = m.par.mE;
    m.circles.push_back(c);
    electrons += n;
  }
  const double Z = typed.nucleus_charge.empty() ? static_cast<double>(electrons)
                                                : cli::real_value(o.spelled("--nucleus-charge"), typed.nucleus_charge);
  // The nucleus: Z protons and the rest of its nucleons neutrons, as ringinit weighs it.
  const double nucleons = o.nucleons_given ? static_cast<double>(m.par.nA) : 2.0 * Z;
  // The neutrons are nucleons - Z, which must not be negative. Counts 2,8 with nothing else typed
  // give Z = 10, 20 nucleons and so 10 neutrons.
  if (o.nucleons_given && nucleons < Z) {
    refuse(o.spelled("--nucleons") + " " + o.text[record::kNA] + ": fewer nucleons than the nucleus charge " +
           inputs::shortest(Z));
  }
  m.nucleus = {Z, model::nucleus_mass(Z, nucleons - Z, m.par.mP, m.par.mN), model::nucleus_radius(nucleons)};

  if (o.phases == "file") {
    const inputs::CircleFile phases = inputs::read_circle_file(".", std::string(formats::kPhaseInputFile),
                                                               static_cast<std::int32_t>(m.circles.size()));
    // Both tests come before the loop, which takes one value for every circle.
    if (!phases.exists)
      refuse(o.spelled("--phases") + " file: " + std::string(formats::kPhaseInputFile) + " does not exist");
    if (phases.failure) refuse(o.spelled("--phases") + " file: " + unreadable(phases));
    for (std::size_t i = 0; i < m.circles.size(); ++i) m.circles[i].start = phases.values[i];
  }

  r.margin = cli::positive_value(o.spelled("--margin"), typed.margin);
  r.balance = typed.balance == "averaged" ? Balance::averaged : Balance::first_charge;
  const std::string& radii = o.text[record::kRadFile];
  const std::string option = o.spelled("--radii") + " " + radii;
  // The rule names are matched first, then a list is tried, and a file comes last. A radii file
  // called "bohr" is therefore not looked for under that bare name.
  if (!o.radii_given || radii == "computed") {
    r.radii = RadiiRule::computed;
  } else if (radii == "bohr") {
    r.radii = RadiiRule::bohr;
  } else if (radii == "design") {
    r.radii = RadiiRule::design;
  } else {
    r.radii = RadiiRule::given;
    std::vector<double> R;
    if (const std::optional<std::vector<double>> list = real_list(radii)) {
      R = *list;
    } else {
      const inputs::CircleFile file = inputs::read_circle_file(".", radii, static_cast<std::int32_t>(m.circles.size()));
      if (!file.exists) refuse(option + ": no such radii file, and not a list of radii (1.5,4)");
      if (file.failure) refuse(option + ": " + unreadable(file));
      R = file.values;
    }
    // A typed list can have any length, and the loop below indexes the circles by it.
    if (R.size() != m.circles.size()) {
      refuse(option + ": " + std::to_string(R.size()) + " radii for " + std::to_string(m.circles.size()) +
             " circles; give one radius for every circle");
    }
    for (std::size_t i = 0; i < R.size(); ++i) m.circles[i].R = R[i];
  }
  check_model(
      r,
      o.spelled("--nucleus-charge") + " " + (typed.nucleus_charge.empty() ? inputs::shortest(Z) : typed.nucleus_charge),
      option);
  out.snapshot = o.snapshot_given ? o.text[record::kSnapFile] : default_snapshot(m);
  if (out.snapshot.empty()) refuse(o.spelled("--snapshot") + ": the name is empty");
  return out;
}

std::string not_built_message(const BuildRequest& request, const NotBuilt& why) {
  const cli::Spelled& spelled = request.spelled;
  switch (why.reason) {
    case NotBuilt::Reason::unbound: {
      // why.circle counts from 1, as the messages do.
      const model::RingCircle& c = request.model.circles[static_cast<std::size_t>(why.circle - 1)];
      // NaN is caught first, because a charge lying on another one is a different fault from a
      // pull too weak to hold, and needs different advice.
      if (std::isnan(why.netPull)) {
        return "circle " + std::to_string(why.circle) + " (" + inputs::count_of(c.charges, "charge", "charges") +
               " at " + inputs::shortest(why.R) +
               " R0) has a charge at the place of another circle's: the push between them is not "
               "a number; nothing written. Give the circles radii apart, or start phases that keep their charges "
               "apart";
      }
      return "circle " + std::to_string(why.circle) + " (" + inputs::count_of(c.charges, "charge", "charges") + " at " +
             inputs::shortest(why.R) + " R0) is not bound: the net pull qZ - As on its first charge is " +
             inputs::printed("%.6g", why.netPull) +
             " elementary charges, not a pull that holds it; nothing written. Radii that bind every circle: " +
             spelled("--radii") + " design; a larger nucleus charge (" + spelled("--nucleus-charge") +
             ") holds the outer circles tighter";
    }
    case NotBuilt::Reason::bohr_unsettled:
      return "Bohr's radii did not settle: the pulls of the circles on each other keep moving them; nothing "
             "written. Give the radii, or fewer circles close together";
    case NotBuilt::Reason::no_design:
      return "no radii designed: " + why.message + "; nothing written";
  }
  // The switch has no default, so a compiler that warns of unhandled enumerators can point out a
  // new reason. Until it has a case, it ends here.
  return "not built";
}

}  // namespace builder
