#pragma once
// The units and the fixed file names of a run. Every file is reached through its unit; the
// radii file and the snapshot file take their names from the parameter file instead.
#include <string_view>

namespace formats {

inline constexpr int kParameterUnit = 1;
inline constexpr int kRadiiUnit = 2;
inline constexpr int kReportUnit = 3;
inline constexpr int kSnapshotUnit = 5;
inline constexpr int kPhaseInputUnit = 6;
inline constexpr int kPhaseOutputUnit = 7;

inline constexpr std::string_view kParameterFile = "KoVaLmp2.dat";
inline constexpr std::string_view kReportFile = "ErKoLmVa.dat";
inline constexpr std::string_view kPhaseInputFile = "KoVaCfi0.dat";
inline constexpr std::string_view kPhaseOutputFile = "KoVaCfi1.dat";

}  // namespace formats
