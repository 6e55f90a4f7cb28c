#pragma once
// Whether an output would land on the snapshot being read: two names for one file (the same
// name, a link, a path through another folder) are told apart by device and inode, not by
// their spelling.
#include <string>

namespace inspect {

// True when both names exist and are one file.
bool same_file(const std::string& a, const std::string& b);

// True when standard output is the file named `path` (as with `>> snap.dat`).
bool stdout_is(const std::string& path);

}  // namespace inspect
