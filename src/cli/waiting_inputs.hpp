#pragma once
// Names a read would wait on, maybe for ever: a program that reads one of its own standard
// streams (`ringinspect /dev/stdout | cat` reads the pipe it writes), a pipe or FIFO (it waits
// for a writer), a socket, a terminal or another device that waits for input. Each companion
// asks here before it opens an input, as ringinit's own runs cannot: it reads whatever its
// parameter file names.
#include <optional>
#include <string>

namespace cli {

// Why reading `path` may wait, or nothing for a name that reads without waiting (a regular
// file, a folder, a name that does not exist, a block device, and the devices that never wait:
// /dev/null, /dev/zero, /dev/full, /dev/random, /dev/urandom). A name that stands for a standard
// stream of whichever program opens it (/dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, /dev/tty) counts whatever the stream is now: a program started on the file
// has streams of its own.
std::optional<std::string> input_that_waits(const std::string& path);

// For a program that reads its input as it comes, as ringinspect reads a snapshot: why a read of
// `path` would wait for ever, or nothing. A pipe or FIFO is input like a file, read as its writer
// writes it (a shell's <(gunzip -c x.snap.gz) as /dev/fd/63, a FIFO another program fills, a
// standard input that is a pipe), and a FIFO whose writer has not come yet is waited for as any
// reader waits, until an interruption. What is refused: the program's own standard output or
// error by whatever name (`ringinspect /dev/stdout | cat` would read the pipe it writes), a
// terminal or another device that waits for input, a socket.
std::optional<std::string> streamed_input_that_waits(const std::string& path);

// Whether `path` stands for a standard stream of whichever program opens it, as above.
bool names_a_standard_stream(const std::string& path);

}  // namespace cli
