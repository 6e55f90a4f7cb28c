#pragma once
// The standard descriptors 0, 1 and 2 held for the console, so that no file takes their number.

namespace recio {

// Opens the null device on each of the standard descriptors 0, 1 and 2 that the process was
// started without. Otherwise the first files the run opens would take those numbers, and the
// console output or a run-time error report would be written into them. Writes to a stream
// held so fail as they would on the closed stream.
void reserve_standard_streams() noexcept;

}  // namespace recio
