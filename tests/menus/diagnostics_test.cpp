// The menus that set up and run the tests, and those that choose their targets.
#include <gmock/gmock.h>

#include "command/state.h"
#include "diag/exclusions.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/parameters.h"
#include "menus/diagnostics/test_menus.h"
#include "menus/diagnostics/test_prompts.h"
#include "support/box.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::SizeIs;

constexpr char kBack[] = "Return to Previous Menu";
constexpr char kLoopback[] = "Loopback Test";
constexpr char kBuffer[] = "Read/Write Buffer Test";

Outcome Diagnose(const std::string& script) { return RunMenuScript(DIAG_MENU_Display, script); }

// Reads the value in force at the moment of the call. The result is dereferenced unchecked, so the
// alias must be one the parameters know.
std::string Setting(const char* alias) { return *UserDiagnosticsParam.Text(alias); }

// For prompts that need a port. Those that take none, such as PromptTestCount, go to RunMenuScript
// directly.
Outcome Prompt(int (*prompt)(DeviceRecord&), uint32_t instance, const char* script) {
  return RunMenuScript([&] { return prompt(MenuPort(instance)); }, script);
}

// Sets by hand the flag that tells the prompts which test is being set up. It changes what they
// offer: port 0 of the legacy machine gets sizes up to 128 bytes without it and up to 2097152 with
// it.
void SelectLoopback() {
  StartMenus();
  command.bLoopBackTest = true;
}

TEST(DiagnosticsMenu, OffersWhatTheChipCanDo) {
  EXPECT_THAT(MenuItems(Diagnose("1")), ElementsAre(kBuffer, kBack));
  EXPECT_THAT(MenuItems(Diagnose("4")),
              ElementsAre(kLoopback, kBuffer, "Transceiver Details", kBack));
  EXPECT_THAT(MenuItems(Diagnose("4,3")), ElementsAre("General", "Details", kBack));
  // The seventh item of the settings menu is the one that differs between the two tests, hence
  // index 6. The leading 4 picks the fourth port, which is instance 3.
  EXPECT_EQ(MenuItems(Diagnose("4,1,3")).at(6), "Loopback Type");
  EXPECT_EQ(MenuItems(Diagnose("4,2,3")).at(6), "Enable/Disable Device(s)");
}

TEST(DiagnosticsMenu, RefusesLoopbackUnderAnOldDriver) {
  UseMachine(R"({"base": "lab", "driver": {"version": "8.01.00-k1"}})");
  // After the refusal and its pause the user is back at the list of ports, where 5, the item after
  // the four ports, leaves.
  const Outcome run = Diagnose("4,1,,5");
  EXPECT_TRUE(run.Says("loopback test is currently disabled (Driver unsupported).\n")) << run;
  EXPECT_EQ(run.result, VUMO_RETURN_TO_PREV_MENU);
}

TEST(DiagnosticsMenu, EveryWayOutRunsNothingAndClearsTheFlags) {
  // In "4,1,4,2,5,4,5" the start of the loopback test is answered with 2, no; then 5, 4 and 5 step
  // back through the test, the port and the port list. Scripts such as "4,2,4" just end, which
  // counts as quitting.
  const std::pair<const char*, int> cases[] = {
      {"99", VUMO_QUIT},
      {"4,4,5", VUMO_RETURN_TO_PREV_MENU},
      {"4,m,99,0", VUMO_RETURN_TO_MAIN_MENU},
      {"4,1,4,2,5,4,5", VUMO_RETURN_TO_PREV_MENU},
      {"4,1,4,0", VUMO_RETURN_TO_MAIN_MENU},
      {"4,1,3,1,0", VUMO_RETURN_TO_MAIN_MENU},
      {"4,2,3,7,99,8,5,4,5", VUMO_QUIT},
      {"4,1,3,3", VUMO_QUIT},
      {"4,1,3,1,10", VUMO_QUIT},
      {"4,2,4", VUMO_QUIT},
  };
  for (const auto& [script, result] : cases) {
    EXPECT_EQ(Diagnose(script).result, result) << script;
    // A flag left set would reach the next dialogue and change what its prompts offer.
    EXPECT_FALSE(command.bLoopBackTest || command.bReadWriteBufferTest) << script;
  }
  EXPECT_THAT(DeviceCalls("ZDRunDiagLoopback"), IsEmpty());
  EXPECT_TRUE(Diagnose("0").Says("\nRestoring default settings ..., done.\n"));
}

TEST(DiagnosticsMenu, RunsLoopbackWithItsSettingsAndThenForgetsThem) {
  // 64 bytes, three times; then display and start.
  const Outcome run = Diagnose("4,1,3,2,4,3,3,8,1,,4,1,,5,0");
  // The count of three shows as three device calls, one for each iteration.
  EXPECT_THAT(DeviceCalls("ZDRunDiagLoopback"), SizeIs(3)) << run;
  EXPECT_THAT(run.out, testing::ContainsRegex("Data Size[^\n]*: 64"));
  // Leaving has put the defaults back, in place of the 64 and 3 typed above.
  EXPECT_EQ(Setting("DS"), "512");
  EXPECT_EQ(Setting("TC"), "10");
  EXPECT_EQ(Setting("LT"), "0");
}

TEST(DiagnosticsMenu, RunsTheBufferTestOnTheTargetsThatAreLeft) {
  // 7 opens the list of targets, 1 switches the first one off, and 0 and 8 lead back to the test,
  // which 4,1 starts.
  const Outcome run = Diagnose("4,2,3,7,1,0,8,4,1,,5,4,5");
  EXPECT_THAT(run.out, testing::ContainsRegex("02:02:00[ 0]+Success"));
  // Leaving by 5 keeps the list of disabled targets. The next script relies on that: it switches
  // off only 2 and 3, and with 1 still off no target is left to test.
  EXPECT_EQ(CountDisableDiagDeviceList(), 1U);

  EXPECT_TRUE(Diagnose("4,2,3,7,2,3,0,8,4,1,,5,0")
                  .Says("Read/Write buffer test aborted (Devices not found)!\n"));
  // This time the way out was 0, to the main menu, and that empties the list.
  EXPECT_EQ(CountDisableDiagDeviceList(), 0U);
}

TEST(TestPrompts, ARefusedPatternChangesNothing) {
  SelectLoopback();
  EXPECT_EQ(Prompt(PromptDataPattern, 3, "7").result, 0);
  // Three custom patterns are tried through item 10: nothing, zz, and the single byte 55. None is
  // taken, and 12 leaves with A5 still current.
  const Outcome refused = Prompt(PromptDataPattern, 3, "10,,10,zz,10,55,12");
  EXPECT_EQ(refused.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  EXPECT_THAT(MenuItems(refused), Contains("A5 - 10100101 (Current)"));
  EXPECT_TRUE(refused.Says("Invalid hexadecimal number (zz)!\n")) << refused;
  EXPECT_FALSE(command.bCustomPattern || command.bParseErr);

  // A pattern that is taken has eight hexadecimal bytes, parted by colons. The refused 55 that
  // follows must not overwrite it.
  EXPECT_EQ(Prompt(PromptDataPattern, 3, "10,01:02:03:04:05:06:07:f8").result, 0);
  Prompt(PromptDataPattern, 3, "10,55,12");
  EXPECT_TRUE(command.bCustomPattern);
  EXPECT_EQ(Setting("DP"), "Custom");
  EXPECT_THAT(command.CustomizedDataPattern, ElementsAre(1, 2, 3, 4, 5, 6, 7, 0xF8));
}

TEST(TestPrompts, SizesDependOnTestAndLink) {
  UseMachine("legacy");
  const auto largest = [](uint32_t instance) {
    // The last item is the way back, so the one before it, rbegin()[1], is the largest size.
    return MenuItems(Prompt(PromptDataSize, instance, "0")).rbegin()[1];
  };
  // Must come before SelectLoopback, because it checks the sizes offered while the loopback flag
  // is not set.
  EXPECT_EQ(largest(0), "128 bytes");
  SelectLoopback();
  EXPECT_EQ(largest(3), "2048 bytes");
  EXPECT_EQ(largest(0), "2097152 bytes");
  SetSetting("node.hba.diagnostics.extended.enable", "0");
  EXPECT_EQ(largest(0), "65535 bytes");
}

TEST(TestPrompts, CountAndIncrementMustFit) {
  // An increment of 5 fits the default count of 10, and it sets up the refusal of a count of 3
  // below.
  EXPECT_EQ(RunMenuScript(PromptTestIncrement, "5").result, 0);
  // ab is no number, 10001 is over the limit and 3 is less than the increment of 5. The empty
  // answer then keeps the 10 in force, which is still reported as an update.
  const Outcome run = RunMenuScript(PromptTestCount, "ab,10001,3,");
  EXPECT_EQ(run.result, 0);
  for (const char* text :
       {"[1-10000] (10): Invalid input!\n", "iterations must be between 1 and 10000!\n",
        "Counter increment (5d) must be lesser than or equal to the test count (3d)!\n",
        "Max number of iterations has been updated.\n"}) {
    EXPECT_TRUE(run.Says(text)) << text << run;
  }
  EXPECT_EQ(Setting("TC"), "10");
}

TEST(TestPrompts, ContinuousModeHasNoCount) {
  SelectLoopback();
  Prompt(EnableDisableTestContinuousMode, 3, "1");
  EXPECT_EQ(Setting("TI"), "1000");
  EXPECT_EQ(RunMenuScript(PromptTestCount, "5").result, VUMO_RETURN_TO_PREV_MENU);
  const Outcome off = Prompt(EnableDisableTestContinuousMode, 3, "2");
  // The mark is still on Enable because this screen was drawn before the answer 2 took effect.
  EXPECT_THAT(MenuItems(off), Contains("Enable Continuous Mode (Current)"));
  EXPECT_FALSE(off.Says("Error"));
  EXPECT_EQ(Setting("TC"), "65535");
}

TEST(TestPrompts, LoopbackTypesDependOnChipAndLink) {
  UseMachine(R"({"cards": [{"device": "0x2532"}, {"device": "0x8001"}, {"device": "0x8021"},
      {"device": "0x8031", "link": {"connection_mode": 2}}, {"device": "0x2281"}]})");
  SetSetting("node.fcoe.r7n.loopback.enable", "0");
  const std::vector<std::string> lists[] = {
      {"10 bit Internal Loopback", "1 bit Serial Loopback", "External Loopback",
       "Max BiDi Loopback", kBack},
      {"Special Echo FCoE Loopback", "Internal Loopback", kBack},
      {kBack},
      {"External Loopback", "Internal Loopback", kBack},
      {"1 bit Serial Loopback", "External Loopback", kBack}};
  // The instance number indexes both the cards above and these lists, so the two must stay in the
  // same order.
  for (uint32_t instance = 0; instance < std::size(lists); ++instance) {
    EXPECT_THAT(MenuItems(Prompt(SelectLoopbackTypeMenu, instance, "1")),
                ElementsAreArray(lists[instance]));
  }
  // Left by the last card, whose first item is the 1 bit Serial Loopback.
  EXPECT_EQ(Setting("LT"), "1");
}

TEST(BufferTestTargets, AChoiceToggles) {
  UseMachine(R"({"targets": [{"name": "array", "count": 2}],
      "cards": [{"device": "0x2532"}, {"device": "0x2532", "sees": []}]})");
  const auto menu = KAVU_SelectDevicesForReadWriteBufferTestMenu;
  // Target 1 goes off, 2 goes off, 1 comes on again, and 0 leaves: one target stays disabled.
  const Outcome run = RunMenuScript(menu, 0, "1,2,1,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(run.Says("Diagnostics Option           : Disabled")) << run;
  EXPECT_EQ(CountDisableDiagDeviceList(), 1U);
  EXPECT_TRUE(RunMenuScript(menu, 1, "").Says("No fabric attached devices on selected HBA 1!"));

  // Without a record the menu prints nothing, reads no answer and leaves the test flag clear.
  const Outcome gone = RunMenuScript([&] { return menu(nullptr); }, "1");
  EXPECT_EQ(gone.result, VUMO_RETURN_TO_HOST);
  EXPECT_EQ(gone.out, "");
  EXPECT_FALSE(command.bReadWriteBufferTest);
}

TEST(EchoDestination, IsQueuedOnceAndDroppedOnLeaving) {
  const auto menu = KAVU_MENU_Display_Diagnostics_EchoPing_Targets_in_HBA;
  EXPECT_EQ(RunMenuScript(menu, 3, "2").result, 2);
  AddUserDiagnosticsElsEchoPingData("-C", "7");
  AddUserDiagnosticsElsEchoPingData("-I", "300");
  // Choosing the same target again adds no second entry and keeps the count and interval given to
  // the first.
  RunMenuScript(menu, 3, "2");
  // A reference, so the checks below see the list as each later call leaves it.
  const auto& list = GetDiagnosticsElsEchoPingList();
  ASSERT_THAT(list, SizeIs(1));
  EXPECT_EQ(list[0].port_name, MenuPort(3).targets().begin()->wwpn());
  EXPECT_EQ(list[0].count, 7U);
  // The interval is kept in eight bits: 300 - 256 = 44.
  EXPECT_EQ(list[0].interval, 44U);

  EXPECT_EQ(menu(nullptr), VUMO_RETURN_TO_PREV_MENU);
  EXPECT_THAT(list, SizeIs(1));
  // Answer 0 empties the list, while the call without a record above left it alone.
  EXPECT_EQ(RunMenuScript(menu, 3, "0").result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_THAT(list, IsEmpty());
}

}  // namespace
}  // namespace kavu::test
