#pragma once
// A design as the forecast sees it before integrating it: its snapshot as ringinit writes it,
// read back by the companions' reader, and each circle's linear ceiling (forecast/ceilings.hpp),
// the time its ring about the charge inside it takes to grow from the snapshot's rounding to a
// break-up, in orbits of circle 1.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "forecast/forecast.hpp"
#include "forecast/ring_modes.hpp"
#include "model/ring_model.hpp"
#include "snapshot/diagnostics.hpp"
#include "snapshot/snapshot.hpp"

namespace design {

// The snapshot of a model whose circles have their radii and start phases (or the pattern), as
// ringinit writes it, read back by the companions' reader; or why there is none.
std::variant<snapshot::Snapshot, std::string> snapshot_of(const model::RingModel& m);

// Each circle's ceiling, the charge inside it and its ring's largest growth.
struct Ceilings {
  std::vector<double> inside, efolds, ceiling;  // ceiling -1: none grows (efolds 0)
  std::size_t limiting = 0;                     // from 1; 0: none
  double shortest() const { return limiting == 0 ? -1.0 : ceiling[limiting - 1]; }
};

// The ceilings of a snapshot, worked out from it and its check; of a model, from its snapshot
// (none when a circle is not bound); of a forecast, which works them out for the snapshot it
// integrates.
Ceilings ceilings_in(const snapshot::Snapshot& s, const snapshot::Diagnostics& d);
Ceilings ceilings_of(const model::RingModel& m);
Ceilings ceilings_in(const forecast::Forecast& f);

// The ceiling of a ring in its own orbits, by the forecast's ring modes (forecast/ring_modes.hpp);
// -1 when none grows.
double own_ceiling(const forecast::Ring& ring);

}  // namespace design
