#pragma once
// Sizing of the circle tables from the counts read.
#include "model/state.hpp"

namespace model {

// Sizes mC, R, W, om, phi and A1 for nC circles of nQ charges, every entry zero. A count below
// 1 gives no entries, with two exceptions that the stages rely on: R(1) exists for any nC
// (the computed radii always set and report the first radius), and phi(I,1) exists for any nQ
// (every circle gets a start phase). Throws std::bad_alloc when the tables do not fit.
void size_circle_tables(ModelState& s);

}  // namespace model
