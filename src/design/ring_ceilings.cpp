/*
 * Works out ceilings by two routes, from a snapshot with its diagnostics or from a forecast that
 * already holds them, and both end in one helper that turns times into orbits of circle 1. A model
 * is first built, written as text in memory and read back, so its ceilings rest on the numbers as
 * the text carries them. A model that cannot be built or read yields an empty result.
 */
#include "design/ring_ceilings.hpp"

#include <cmath>
#include <functional>
#include <sstream>
#include <string_view>
#include <utility>

#include "builder/ring_build.hpp"
#include "formats/snapshot.hpp"
#include "recio/list_writer.hpp"
#include "snapshot/diagnose.hpp"
#include "snapshot/snapshot_reader.hpp"

namespace design {

namespace {

// The records of a snapshot as a file holds them.
class TextRecords : public recio::RecordSink {
 public:
  void record(std::string_view chars) override {
    text.append(chars);
    text += "\r\n";
  }
  std::string text;
};

// The ceilings of `ceilings`, each time > 0 in orbits of circle 1 as `orbits` gives it.
Ceilings ceilings_from(const std::vector<forecast::Ceiling>& ceilings, const std::function<double(double)>& orbits) {
  Ceilings c;
  for (const forecast::Ceiling& each : ceilings) {
    c.inside.push_back(each.centralCharge);
    c.efolds.push_back(each.modes.modes && each.time > 0.0 ? each.modes.modes->efolds_per_orbit() : 0.0);
    c.ceiling.push_back(each.time > 0.0 ? orbits(each.time) : -1.0);
  }
  // Chosen on the unconverted times; dividing them all by one period keeps their order.
  c.limiting = forecast::limiting(ceilings);
  return c;
}

}  // namespace

std::variant<snapshot::Snapshot, std::string> snapshot_of(const model::RingModel& m) {
  builder::BuildRequest b;
  b.model = m;
  // The radii are taken from the model as they stand.
  b.radii = builder::RadiiRule::given;
  b.mostPairTerms = 0.0;
  const builder::BuildOutcome built = builder::build_ring_model(b);
  if (const auto* no = std::get_if<builder::NotBuilt>(&built)) {
    return "circle " + std::to_string(no->circle) + " is not bound";
  }
  TextRecords records;
  formats::snapshot_records(records, std::get<builder::BuiltModel>(built).state);
  std::istringstream in(records.text);
  snapshot::SnapshotOrError read = snapshot::read_snapshot(in, "design");
  if (auto* error = std::get_if<snapshot::ReadError>(&read)) return error->what;
  return std::move(std::get<snapshot::Snapshot>(read));
}

Ceilings ceilings_in(const snapshot::Snapshot& s, const snapshot::Diagnostics& d) {
  // Without circles or a positive period there is no orbit to count in, so times become -1.
  const double period = d.circles.empty() ? 0.0 : d.circles[0].period;
  return ceilings_from(forecast::ceilings(s, d), [period](double t) { return period > 0.0 ? t / period : -1.0; });
}

Ceilings ceilings_of(const model::RingModel& m) {
  auto snap = snapshot_of(m);
  // Empty ceilings leave limiting at 0, so shortest() answers -1.
  if (std::holds_alternative<std::string>(snap)) return {};
  const snapshot::Snapshot& s = std::get<snapshot::Snapshot>(snap);
  return ceilings_in(s, snapshot::diagnose(s));
}

Ceilings ceilings_in(const forecast::Forecast& f) {
  std::vector<forecast::Ceiling> ceilings;
  for (const forecast::CircleForecast& c : f.circles) ceilings.push_back(c.ceiling);
  return ceilings_from(ceilings, [&f](double t) { return f.orbits_of_circle1(t); });
}

double own_ceiling(const forecast::Ring& ring) {
  if (ring.charges < 2) return -1.0;
  const forecast::ModesOrWhy modes = forecast::ring_modes(ring);
  // Written as a negated test so that a NaN growth is refused too.
  if (!modes.modes || !(modes.modes->growth() > 0.0)) return -1.0;
  // The e-folds needed over those gained per orbit: from 1e-16 to 0.1 takes ln(1e15), about 34.5,
  // so 2 per orbit would give about 17 orbits.
  return std::log(forecast::kBrokenUp / forecast::kRounding) / modes.modes->efolds_per_orbit();
}

}  // namespace design
