#pragma once
// A small file system of its own mounted on a test's folder (it needs root, which CI has), taken
// down again at the end: a disk that fills up at a known size.
//
//   const test_support::SmallFileSystem disk(dir.path(), "24k");
//   if (!disk.mounted()) GTEST_SKIP() << "no file system of our own can be mounted here: " << disk.why();
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace test_support {

class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& folder, const char* size) : folder_(folder) {
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Fills what is left of it with the file `name`, which the test may remove to give the room back.
  void fill(const std::string& name) const {
    const int fd = ::open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    // Blocks while they fit, then the last bytes one by one.
    for (const std::size_t size : {block.size(), std::size_t{1}}) {
      while (fd >= 0 && ::write(fd, block.data(), size) > 0) {
      }
    }
    if (fd >= 0) ::close(fd);
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace test_support
