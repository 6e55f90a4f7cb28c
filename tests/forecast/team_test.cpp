// The forecast's team keeps to the cores the process may run on: held to one core (as by
// `taskset -c 0` or a batch system's allotment), it starts no second thread to fight the first
// for it; a team asked for a number of threads has that many whatever the cores.
#include <gtest/gtest.h>

#include <sched.h>

#include "forecast/team.hpp"

namespace {

// Holds the calling thread to some of its cores while it lives, then gives the others back.
class HeldTo {
 public:
  explicit HeldTo(int cores) {
    EXPECT_EQ(sched_getaffinity(0, sizeof before_, &before_), 0);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
  }
  ~HeldTo() { sched_setaffinity(0, sizeof before_, &before_); }
  HeldTo(const HeldTo&) = delete;
  HeldTo& operator=(const HeldTo&) = delete;

  int available() const { return CPU_COUNT(&before_); }

 private:
  cpu_set_t before_;
};

TEST(Team, OneThreadPerCoreTheProcessMayRunOn) {
  {
    HeldTo one(1);
    EXPECT_EQ(forecast::Team(0).size(), 1u);
    EXPECT_EQ(forecast::Team(3).size(), 3u);
  }
  HeldTo two(2);
  if (two.available() < 2) GTEST_SKIP() << "one core only";
  EXPECT_EQ(forecast::Team(0).size(), 2u);
}

}  // namespace
