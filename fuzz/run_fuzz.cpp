// Fuzz target: a whole run in a folder of its own. The input holds the parameter file, the
// radii file and the phase input file, separated by lines "@@". The counts are kept small: a
// first or second record whose value is beyond -3 .. 12 gets its value cut to that range, so
// that every run is quick. The two file names of the parameter file are mapped onto a fixed
// set of names in the folder (among them the program's own files, the console devices, a
// folder and a full device), so that no run can reach outside it.
//
// Floating-point traps stay off here (a trap ends the process), so arithmetic faults carry
// infinities and NaNs into the writers, which must take them like any other value. Whatever
// the files hold, the run must end with a normal ending or one of its reports, and every file
// it wrote must end with a whole record.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "records.hpp"
#include "recio/format_reader.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"
#include "run/folder_files.hpp"
#include "run/run.hpp"

namespace {

// Names for the radii file (record 14) and the snapshot (record 20). A device that never ends
// (the full device reads as endless zeros) is offered only as the snapshot.
constexpr std::array<const char*, 13> kNames = {
    "radii.dat",    "snap.dat",     "",             "CON",          "con.dat",
    "ERR",          "NUL",          "KoVaLmp2.dat", "ErKoLmVa.dat", "KoVaCfi0.dat",
    "KoVaCfi1.dat", "folder",       "  snap.dat  "};
constexpr const char* kFullDevice = "/dev/full";

constexpr const char* kWritten[] = {"ErKoLmVa.dat", "KoVaCfi1.dat", "snap.dat", "con.dat", "radii.dat",
                                    "KoVaCfi0.dat"};

std::string folder;

void remove_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// Chooses the folder once: every run happens in it, with the files laid anew. It goes when
// the fuzzer ends.
void enter_folder() {
  if (!folder.empty()) return;
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/ringinit-run-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  ::mkdir("folder", 0755);
  folder = pattern;
  std::atexit(remove_folder);
}

void put(const char* name, std::string_view content) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string get(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int32_t count_of(const std::string& record, bool& read) {
  const std::vector<std::string> one{record};
  std::size_t next = 0;
  recio::FieldReader reader("(59X,I12)", [&](std::string& r) {
    if (next >= one.size()) return recio::err::kEndOfFile;
    r = one[next++];
    return 0;
  });
  std::int32_t v = 0;
  read = reader.integer(v) == 0;
  return v;
}

// The record with its field replaced; the line end (LF or CR LF) is put back as it was.
std::string with_field(const std::string& line, std::string_view field) {
  const bool cr = !line.empty() && line.back() == '\r';
  std::string label = line.substr(0, 59);
  label.resize(59, ' ');
  return label + std::string(field) + (cr ? "\r" : "");
}

// The parameter file as the run will see it: counts cut to a small range, names mapped. The
// lines keep every byte but the line feed, so that a carriage return stays where it was.
std::string parameter_file(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lf = text.find('\n', start);
    lines.emplace_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
    start = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  for (std::size_t r = 0; r < lines.size() && r < 2; ++r) {
    const std::vector<std::string> record = fuzz::records_of(lines[r] + "\n");
    bool read = false;
    const std::int32_t v = count_of(record.empty() ? "" : record[0], read);
    if (read && (v < -3 || v > 12)) {
      const std::int32_t cut = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) % 16u) - 3;
      std::string field = std::to_string(cut);
      field.insert(0, 12 - field.size(), ' ');
      lines[r] = with_field(lines[r], field);
    }
  }
  for (std::size_t r : {13u, 19u}) {
    if (r >= lines.size() || lines[r].size() <= 59) continue;
    unsigned pick = 0;
    for (std::size_t k = 59; k < lines[r].size() && k < 71; ++k) pick = pick * 31u + static_cast<unsigned char>(lines[r][k]);
    std::string name = r == 19 && pick % (kNames.size() + 1) == kNames.size() ? kFullDevice : kNames[pick % kNames.size()];
    name.resize(12, ' ');
    lines[r] = with_field(lines[r], name);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_folder();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::array<std::string_view, 3> parts;
  std::size_t start = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::size_t mark = p + 1 < parts.size() ? input.find("\n@@\n", start) : std::string_view::npos;
    parts[p] = input.substr(start, mark == std::string_view::npos ? std::string_view::npos : mark - start);
    if (mark == std::string_view::npos) {
      start = input.size();
    } else {
      start = mark + 4;
    }
  }
  for (const char* name : kWritten) ::unlink(name);
  put("KoVaLmp2.dat", parameter_file(parts[0]));
  put("radii.dat", parts[1]);
  put("KoVaCfi0.dat", parts[2]);

  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  recio::IoOptions options;
  options.input_fd = options.output_fd = options.error_fd = null_fd;
  {
    recio::Io io(options);
    try {
      run::run(io);
      io.end_run();
    } catch (const recio::RunError& e) {
      if (e.statement == recio::Statement::Math) std::abort();  // no traps here
      io.fail(e);
    } catch (const run::Refused&) {
      io.end_run();
    } catch (const std::bad_alloc&) {
      std::abort();  // the counts are small
    }
  }
  ::close(null_fd);

  // The report, the phase output and the snapshot are written whole records at a time.
  for (const char* name : {"ErKoLmVa.dat", "KoVaCfi1.dat", "snap.dat"}) {
    const std::string content = get(name);
    const bool whole = content.empty() || (content.size() >= 2 && content.compare(content.size() - 2, 2, "\r\n") == 0);
    if (!whole && get("KoVaLmp2.dat").find(name) == std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
