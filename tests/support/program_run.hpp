#pragma once
// Runs the built program in a fresh folder of its own and collects what it left behind.
//
//   test_support::RunFolder dir;                 // a new empty folder, removed afterwards
//   test_support::ParamFile().write(dir.path());
//   test_support::Outcome out = dir.run();       // exit status, standard output and error
//   std::string report = dir.read("ErKoLmVa.dat");
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

struct Outcome {
  int status = -1;     // exit status; -1 when the program did not exit normally
  std::string out;     // standard output, bytes as written
  std::string err;     // standard error, bytes as written
};

class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ringinit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    path_ = root_ / "cwd";  // the captured streams stay outside the program's folder
    std::filesystem::create_directory(path_);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Runs `program` (the built executable by default) with the folder as its working folder,
  // `input` on standard input and `args` appended to its command line.
  Outcome run(const std::string& args = "", const std::string& input = "",
              const std::string& program = RINGINIT_EXE) const {
    const std::filesystem::path in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
    put(in, input);
    const std::string command = "cd '" + path_.string() + "' && '" + program + "' " + args +
                                " <'" + in.string() + "' >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    if (raw != -1 && WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
    outcome.out = get(out);
    outcome.err = get(err);
    return outcome;
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  // The content of a file in the folder; throws when there is none.
  std::string read(const std::string& name) const { return get(path_ / name); }

  void write(const std::string& name, const std::string& content) const {
    put(path_ / name, content);
  }

 private:
  static std::string get(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("no file " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void put(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

  std::filesystem::path root_;
  std::filesystem::path path_;
};

}  // namespace test_support
