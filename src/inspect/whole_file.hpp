#pragma once
// Files written whole: into a new file beside the one named, put in its place by a rename only
// when complete, so that a failure (a full disk, a file-size limit) leaves nothing behind and
// an older file of that name as it was.
#include <cstddef>
#include <optional>
#include <string>

namespace inspect {

// Opens a new file beside `path` that no one else uses, ".<name>.<pid>.<n>.part", for writing;
// its name in `temporary`. A file descriptor, or -1 with errno set.
int open_beside(const std::string& path, std::string& temporary);

// Writes all `length` bytes to `fd`; 0, or the error that stopped it.
int write_all(int fd, const void* data, std::size_t length);

// Writes `content` as the file `path`; nothing when it is there complete, otherwise why not.
std::optional<std::string> write_whole_file(const std::string& path, const std::string& content);

}  // namespace inspect
