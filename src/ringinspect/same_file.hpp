#pragma once
// Whether an output would land on the snapshot being read: two names for one file (the same
// name, a link, a path through another folder) are told apart by device and inode, not by
// their spelling.
#include <string>

namespace ringinspect {

// True when both names exist and are one file.
bool same_file(const std::string& a, const std::string& b);

// True when two outputs would land in one file: both exist and are one file (a hard link, or
// a link to the other), or the names lead to one place once their folders are resolved (`p.svg`,
// `./p.svg`, `dir/../p.svg`, a path through a link to the folder), whether or not the file
// exists yet.
bool same_destination(const std::string& a, const std::string& b);

// True when standard output is the file named `path` (as with `>> snap.dat`).
bool stdout_is(const std::string& path);

}  // namespace ringinspect
