/*
 * Checks that what a test does to its host stays in the box: system files land under KAVU_BOX,
 * programs are recorded, sleep moves the clock and uname takes fields from the environment. The
 * calls are ordinary library calls, made by the test process itself.
 */
#include "sandbox/sandbox.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <ctime>

#include "support/box.h"

namespace kavu::test {
namespace {

TEST(Sandbox, KeepsChangesToSystemFilesInTheBox) {
  const std::string box = std::getenv("KAVU_BOX");
  EXPECT_EQ(geteuid(), 0U);
  WriteText("/etc/agent.properties", "key=1\n");
  WriteText(InstalledFile("vospi.properties"), "key=2\n");
  EXPECT_EQ(ReadText(box + "/root/etc/agent.properties"), "key=1\n");
  EXPECT_EQ(ReadText(box + "/install/vospi.properties"), "key=2\n");
}

TEST(Sandbox, RecordsProgramsInsteadOfRunningThem) {
  // The second program starts only if the first reports success, so both must seem to succeed. The
  // record drops the folder of the program.
  ASSERT_EQ(std::system("depmod -a && /usr/sbin/swanctl --reload-settings"), 0);
  EXPECT_EQ(ProgramRuns(), (std::vector<std::string>{"depmod -a", "swanctl --reload-settings"}));
}

// A rebuild while the tests run would otherwise give the later ones another host and simulator.
TEST(Sandbox, StartsTheRuntimeAsItWasWhenTheRunBegan) {
  const std::string runtime = sandbox::RuntimeFolder();
  EXPECT_NE(runtime, sandbox::BuildFolder());
  for (const char* file :
       {"bin/trevix", "lib/libkavu.so", "lib/libkavushim.so", "lib/libcvzdm.so"}) {
    EXPECT_TRUE(Exists(runtime + "/" + file)) << file;
  }
  EXPECT_TRUE(std::string(std::getenv("LD_LIBRARY_PATH")).starts_with(runtime + "/lib"));
}

TEST(Sandbox, MovesTheClockInsteadOfSleeping) {
  constexpr int kDay = 24 * 60 * 60;
  const time_t before = time(nullptr);
  sleep(kDay);
  // Real time passes as well, hence at least a day and not exactly one.
  EXPECT_GE(time(nullptr), before + kDay);
}

TEST(Sandbox, ReplacesFieldsOfUname) {
  setenv("KAVU_UNAME_MACHINE", "ia64", 1);
  utsname host = {};
  ASSERT_EQ(uname(&host), 0);
  EXPECT_STREQ(host.machine, "ia64");
  // A field without a replacement keeps its value.
  EXPECT_STREQ(host.sysname, "Linux");
}

}  // namespace
}  // namespace kavu::test
