#pragma once
// Runs ringinspect in a test folder the way a shell would, but with resource limits set in the
// child before it starts (an address-space limit, a file-size limit) and with standard output
// optionally appended to a file of the folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace limited_run {

struct Limits {
  std::optional<rlim_t> addressSpace = {};  // bytes
  std::optional<rlim_t> fileSize = {};      // bytes; writing beyond raises SIGXFSZ, as in a shell
  std::string appendStdoutTo = {};          // a file in the folder, opened for appending
};

inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline test_support::Outcome run(const test_support::RunFolder& dir,
                                 const std::vector<std::string>& args, const Limits& limits) {
  const std::filesystem::path root = dir.path().parent_path();
  const std::filesystem::path out = root / "limited.out", err = root / "limited.err";
  std::vector<std::string> words{RINGINSPECT_EXE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
    int o = limits.appendStdoutTo.empty()
                ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                : ::open(limits.appendStdoutTo.c_str(), O_WRONLY | O_APPEND);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(121);
    if (limits.addressSpace) {
      rlimit r{*limits.addressSpace, *limits.addressSpace};
      if (::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(122);
    }
    if (limits.fileSize) {
      // The signal as a shell leaves it: the program itself must turn it into a failed write.
      ::signal(SIGXFSZ, SIG_DFL);
      rlimit r{*limits.fileSize, *limits.fileSize};
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(123);
    }
    ::execv(argv[0], argv.data());
    ::_exit(124);
  }
  test_support::Outcome outcome;
  int raw = 0;
  if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw)) {
    outcome.status = WEXITSTATUS(raw);
  }
  outcome.out = limits.appendStdoutTo.empty() ? slurp(out) : "";
  outcome.err = slurp(err);
  return outcome;
}

}  // namespace limited_run
