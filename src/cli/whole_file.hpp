#pragma once
// Files written whole or not at all. The content goes into a new file beside the one named,
// ".NAME.PID.N.part", which takes the name only once it is complete: a full disk, a file-size
// limit, a failure of the program or an interruption leaves the file of that name as it was (or
// not there) and no temporary file behind. A name that is already something other than a
// regular file (a device, a pipe) is written directly; a symbolic link to a regular file keeps
// pointing at its file, which is the one replaced. kStandardOutput is the program's own
// standard output, written as the content comes, wherever the shell sent it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The name of the program's standard output: a file of this name is written to the standard
// output the program has (a file, opened to append or not, a pipe, a terminal), directly and
// as it comes, never reopened or replaced. A program that takes "-" for standard output on its
// command line writes it under this name.
inline constexpr const char* kStandardOutput = "/dev/stdout";

// What becomes of a file that is already there.
enum class Existing {
  keep,     // it stays, and nothing is written: the user has to ask for it to be replaced
  replace,  // the new file takes its place (with its permissions)
};

// Why a file was not written.
struct FileError {
  bool exists = false;  // the name was taken under Existing::keep
  std::string reason;   // otherwise what the system said: "No space left on device"
};

class WholeFile {
 public:
  // Starts the file `path`; error() tells when it cannot be.
  WholeFile(const std::string& path, Existing existing);
  // A file that was not committed is removed.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // The first failure so far; after one, nothing more is written.
  const std::optional<FileError>& error() const { return error_; }

  // Appends bytes; false after a failure.
  bool write(const void* data, std::size_t size);
  bool write(std::string_view text) { return write(text.data(), text.size()); }

  // Puts the complete file in its place; the first failure, when there was one, after which no
  // temporary file is left.
  std::optional<FileError> commit();

  // commit() in two steps, for files that take their names together (write_together): finish()
  // puts the content on the disk and closes the file, leaving it beside its name; place() then
  // gives it the name, 0 or the errno of the failure (after which it is gone). A file written
  // directly has nothing to place.
  std::optional<FileError> finish();
  int place() noexcept;
  // The file that takes the content: the name, or the file a link named points at.
  const std::string& target() const { return target_; }

 private:
  void fail(int error_number);
  void abandon() noexcept;

  std::string target_;     // the file that takes the content
  std::string temporary_;  // the file being written; empty when written directly
  Existing existing_;
  int fd_ = -1;
  int slot_ = -1;  // where a signal handler finds the temporary file
  bool standardOutput_ = false;  // fd_ is the program's standard output, not closed
  bool done_ = false;
  bool finished_ = false;  // finish() succeeded: the content waits for place()
  std::optional<FileError> error_;
};

// `text` as the whole content of `path`.
std::optional<FileError> write_whole_file(const std::string& path, std::string_view text, Existing existing);

// A file of a group written together.
struct GroupFile {
  std::string path;
  std::string_view text;
};

// Why a group was not written: the file that failed (its index) and what the system said.
struct GroupError {
  std::size_t file = 0;
  FileError error;
};

// Files that belong together (a data file and the script that reads it), each replacing an
// older file of its name, written so that all of them change or none does: every file is
// written whole beside its name first, and only when all are complete do they take their names,
// with the ending signals held back meanwhile. When one cannot take its name, those that took
// theirs get their older files back (kept under a second name until then: a hard link beside
// them), or are removed where there was none. On a file system without hard links an older
// file cannot be kept: the files then take their names as write_whole_file's do.
std::optional<GroupError> write_together(const std::vector<GroupFile>& files);

// Writes all `size` bytes to `fd`, going on after a call that a signal interrupted. 0, or the
// errno of the failure.
int write_all(int fd, const void* data, std::size_t size) noexcept;

// Removes every temporary file still being written; makes only calls that a signal handler may.
void remove_unfinished_files() noexcept;

}  // namespace cli
