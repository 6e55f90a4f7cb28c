#pragma once
// Whether an output would land on the snapshot being read: two names for one file (the same
// name, a link, a path through another folder) are told apart by device and inode, not by
// their spelling. "-" (kStandardStream) is standard input as the snapshot and standard output
// as an output.
#include <string>

namespace ringinspect {

// The name that stands for standard input as a snapshot and for standard output as a file.
inline constexpr const char* kStandardStream = "-";

// True when both names exist and are one file.
bool same_file(const std::string& a, const std::string& b);

// True when two outputs would land in one file: both exist and are one file (a hard link, or
// a link to the other), or the names lead to one place once their folders are resolved (`p.svg`,
// `./p.svg`, `dir/../p.svg`, a path through a link to the folder), whether or not the file
// exists yet.
bool same_destination(const std::string& a, const std::string& b);

// True when standard output is the file named `path` (as with `>> snap.dat`); for "-", when
// standard output is the file standard input reads (`- < s.snap >> s.snap`).
bool stdout_is(const std::string& path);

// True when the output `output` would land on the snapshot `snapFile` ("-": standard input).
// An output to standard output is stdout_is's to say.
bool lands_on(const std::string& output, const std::string& snapFile);

// The name under which an output is written: standard output's for "-".
std::string written_path(const std::string& name);

// How messages name a snapshot and an output: "standard input", "standard output" for "-", the
// name with its control characters escaped otherwise.
std::string shown_input(const std::string& name);
std::string shown_output(const std::string& name);

}  // namespace ringinspect
