#include <gmock/gmock.h>

#include "support/box.h"
#include "support/device.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

// A digit each for parameters, boot, link speed, binding, LUN masks, driver, names and QoS.
std::string EnabledFlags() {
  std::string flags;
  for (const auto enabled :
       {KAVU_IsHBAParametersMenuEnabled, KAVU_IsBootDeviceMenuEnabled,
        KAVU_IsTargetLinkSpeedMenuEnabled, KAVU_IsTargetPersistentBindingMenuEnabled,
        KAVU_IsSelectiveLUNsMenuEnabled, KAVU_IsDriverParametersMenuEnabled,
        KAVU_IsPersistentNamesMenuEnabled, KAVU_IsQoSMenuEnabled}) {
    flags += std::to_string(enabled());
  }
  return flags;
}

TEST(MenuControl, EnablesMenusByDriver) {
  EXPECT_EQ(EnabledFlags(), "00000000");
  StartMenus();
  const std::pair<std::string, const char*> kCases[] = {{"8.07.00", "11111110"},
                                                        {"8.07.00-k", "11100010"},
                                                        {"8.07.00-vmw", "11100001"},
                                                        {"8.07.00-vmw-ioctl", "11100000"}};
  for (const auto& [version, flags] : kCases) {
    ChangeMachine(R"({"driver": {"version": ")" + version + R"("}})");
    Capture([] { return KAVU_Refresh() + KAVU_InitFCMenus(); });
    EXPECT_EQ(EnabledFlags(), flags) << version;
  }
  EXPECT_EQ(KAVU_IsVirtualPortMenuEnabled(), 0U);
}

TEST(MenuControl, OffersNoLinkSpeedMenuFor2GbPorts) {
  UseMachine(R"({"cards": [{"device": "0x2312"}]})");
  StartMenus();
  EXPECT_EQ(KAVU_IsTargetLinkSpeedMenuEnabled(), 0U);
}

TEST(HostMenus, ChangeAParameterThroughAPipe) {
  // Port, HBA Parameters, Change Settings, Loop Reset Delay, 33, Commit, Enter, main menu, quit.
  const Outcome run = RunHost("", Typed("4,1,2,6,33,19,,m,99"));
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.Says("Changes have been saved to HBA instance 3")) << run;
  EXPECT_EQ(StoredVariable(3, zdm::variable::kLoopResetDelay), 33U);
}

TEST(HostMenus, OfferTheWaysBackThatEachMenuHas) {
  const Outcome run = RunHost("", Typed("0,1,p,99"));
  const std::vector<std::string> footers = LinesWith(run, "Quit)");
  ASSERT_EQ(footers.size(), 4U) << run;
  // The main menu twice, the port's menu, and the main menu again.
  for (const size_t main : {0, 1, 3}) EXPECT_EQ(footers[main], "\t(x or 99: Quit)");
  EXPECT_EQ(footers[2], "\t(p or 0: Previous Menu; m or 98: Main Menu; x or 99: Quit)");
}

// As in the library's menus, a lone x and "exit" are refused on the main menu and on a port's menu,
// although the footer names x (docs/menus.md); 99 and ex quit.
TEST(HostMenus, RefuseALoneXAsTheLibrarysMenusDo) {
  const Outcome run = RunHost("", Typed("x,exit,1,x,exit,ex"));
  EXPECT_EQ(run.result, 0) << run;
  EXPECT_EQ(LinesWith(run, "Invalid selection!").size(), 4U) << run;
  EXPECT_EQ(LinesWith(run, "Quit)").size(), 6U) << run;
}

TEST(HostMenus, WaitAfterTheOutcomeOfAFile) {
  // Port 0, Update MPI Config Table, a file, Yes; then Enter, back, quit.
  const Outcome run = RunHost("", Typed("1,17,missing.dat,1,,p,99"));
  EXPECT_TRUE(run.Says("Unsupported HBA 0 (MXE2872)!\n\n\tPress <Enter> to continue: ")) << run;
  EXPECT_EQ(run.result, 0);
}

TEST(HostMenus, WorkAtATerminalAndEndWithItsInput) {
  Terminal host("");
  for (const char* answer : {"1\n", "1\n", "2\n"}) {
    ASSERT_TRUE(host.Await("Please Enter Selection: "));
    host.Type(answer);
  }
  ASSERT_TRUE(host.Await("Abort Changes"));
  host.Type("\x04");
  EXPECT_EQ(host.Finish().result, 0);
}

TEST(HostMenus, SurviveHostileAndMissingAdapters) {
  for (const char* machine : {"hostile", "empty"}) {
    UseMachine(machine);
    EXPECT_EQ(RunHost("", Typed("1,1,1")).result, 0) << machine;
  }
}

}  // namespace
}  // namespace kavu::test
