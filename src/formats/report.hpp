#pragma once
// What the model writes to the report file (unit 3): the radii block of computed radii, the *02
// report of an unbound circle, and the report block of a run whose circles are all bound. Each
// starts the report file anew.
#include <cstdint>
#include <string_view>

#include "model/coefficients.hpp"
#include "model/state.hpp"

namespace recio {
class Io;
}

namespace formats {

// The radii block, written radius by radius as the radii are formed (see computed_radii), so
// that a radius that cannot be formed leaves the ones before it in the file.
class RadiiBlock {
 public:
  explicit RadiiBlock(recio::Io& io) : io_(io) {}
  // The record of R(I). The first radius starts the report file anew with the block's title.
  // Throws recio::RunError.
  void add(const model::ModelState& s, std::int64_t I);
  // Closes the report file. Throws recio::RunError.
  void finish();

 private:
  recio::Io& io_;
};

// The start of the *02 message, the first item of its record.
inline constexpr std::string_view kUnboundCircleText = "*02Ko Error: nZ - As .LE.DZI *** ";

// The *02 message on `unit`, one record. Throws recio::RunError.
void write_unbound_message(recio::Io& io, int unit, const model::ModelState& s, const model::UnboundCircle& c);

// The *02 report of an unbound circle on the console and as the only content of the report
// file. Throws recio::RunError.
void report_unbound_circle(recio::Io& io, const model::ModelState& s, const model::UnboundCircle& c);

// The report block: the radius and period of every circle, then the coefficient matrix row by
// row. Throws recio::RunError.
void write_report_block(recio::Io& io, const model::ModelState& s);

}  // namespace formats
