#include "support/cores.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace kavu::test {
namespace {

TEST(UsableCores, ReadsTheQuotaOfACgroup) {
  const struct {
    const char* cpu_max;
    std::optional<size_t> cores;
  } cases[] = {
      {"max 100000", std::nullopt}, {"400000 100000", 4},       {"150000 100000", 2},
      {"50000 100000", 1},          {"100000 0", std::nullopt}, {"", std::nullopt},
      {"max", std::nullopt},        {"x 100000", std::nullopt}, {"200000 100000 1", std::nullopt},
  };
  for (const auto& line : cases) EXPECT_EQ(CoresOfQuota(line.cpu_max), line.cores) << line.cpu_max;
}

// As under taskset: the runner would start a job for every core of the machine.
TEST(UsableCores, CountsOnlyTheCoresOfTheAffinity) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  int first = 0;
  while (!CPU_ISSET(first, &set)) ++first;
  CPU_ZERO(&set);
  CPU_SET(first, &set);
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(UsableCores(), 1U);
}

}  // namespace
}  // namespace kavu::test
