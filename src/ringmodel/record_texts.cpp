#include "ringmodel/record_texts.hpp"

#include <array>

#include "run/parameters.hpp"

namespace ringmodel {

namespace {

// The physical constants in SI units (kg, C, F/m times 1e-9) and the time scale of an atom,
// the values of the bundled examples rounded to the digits their fields hold.
const std::array<RecordText, run::kParameterRecords> kTexts = {{
    {"Number of circles nC", 0.0, ""},
    {"Number of charges on each circle nQ", 0.0, ""},
    {"Nucleon number of the central body nA (nZ = nC*nQ protons)", 0.0, ""},
    {"(not used)", 0.0, ""},
    {"Proton mass mP, kg", 1.67262192e-27, "the proton mass"},
    {"Electron mass mE, kg (mass of every circle charge)", 9.1093837e-31, "the electron mass"},
    {"Neutron mass mN, kg", 1.67492750e-27, "the neutron mass"},
    {"Elementary charge qE, C", 1.602176634e-19, "the elementary charge"},
    {"Coulomb divisor kD = 4*pi*epsilon0*1e-9, F/m", 1.11265005545e-19, "4*pi*epsilon0*1e-9"},
    {"Time unit tU, s", 1.0e-16, "the time scale of an atom"},
    {"(not used)", 0.0, ""},
    {"Spacing factor dR of computed radii: R(I) = I*dR*R(1)", 0.0, ""},
    {"Radii: 1 = read from the radii file, else compute", 0.0, ""},
    {"Name of the radii file (at most 12 characters)", 0.0, ""},
    {"Start phases: 1 = all zero, else alternating", 0.0, ""},
    {"Start phases: 1 = read KoVaCfi0.dat, else write KoVaCfi1", 0.0, ""},
    {"Reference period tR, in time units tU", 0.0, ""},
    {"Tilt of the circle plane about axis 1, rad", 0.0, ""},
    {"Value for the snapshot header", 0.0, ""},
    {"Name of the snapshot file (at most 12 characters)", 0.0, ""},
    {"Value for the snapshot trailer", 0.0, ""},
}};

}  // namespace

const RecordText& record_text(int number) { return kTexts.at(static_cast<std::size_t>(number - 1)); }

}  // namespace ringmodel
