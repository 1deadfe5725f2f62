// The LUN list and the persistent names.
#include <gmock/gmock.h>

#include "info/targets/storage.h"
#include "menus/luns/lun_list.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using ::testing::ElementsAre;

Outcome RunOnPort(int (*menu)(const uint8_t*), const std::string& script) {
  return RunMenuScript([&] { return menu(MenuPort(0).wwpn().data()); }, script);
}

TEST(LunMenus, TheListShowsALunAllLunsAndAllTargets) {
  const Outcome run = RunOnPort(KAVU_HBATargetLunInfoMenu, "1,3,,4,,0,5,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_EQ(Field(run, "LUN ID"), "5");
  EXPECT_TRUE(run.Says("Target WWPN " + kFirstArray));
  EXPECT_EQ(Field(run, "Namespace Count(s)"), "2");
  EXPECT_FALSE(run.Says("Persistent Names"));
  EXPECT_EQ(RunOnPort(KAVU_HBATargetLunInfoMenu, "1,98").result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(RunMenuScript([] { return KAVU_HBATargetLunInfoMenu(nullptr); }, "").result, 0);
}

// The list of every port's LUNs names a port that could not be opened, and shows the others.
TEST(LunMenus, AllLunsNameAPortThatCouldNotBeOpened) {
  InjectFault("ZDOpenDevice port=2 status=0x20000070");
  const Outcome run = RunMenuScript(HBA_LUN_LIST_Display_SelectAllHBAs, "4,,,,,,0");
  EXPECT_TRUE(run.Says("Unable to query adapter information (HBA 2)!\n")) << run;
  EXPECT_TRUE(run.Says("HBA Instance 3: ")) << run;
  EXPECT_FALSE(run.Says("HBA 2!")) << run;
}

// A LUN list that discovery could not read whole says so above its LUNs, as the reports do.
TEST(LunMenus, TheListOfATargetWhoseLunsWentUnreadSaysSo) {
  const std::string kNote = "Unable to read every LUN of Target " + kFirstArray + " (HBA 0)!\n";
  const Outcome whole = RunOnPort(KAVU_HBATargetLunInfoMenu, "1,0,0");
  EXPECT_FALSE(whole.Says(kNote)) << whole;
  MenuPort(0).targets().front().luns.MarkIncomplete();
  const Outcome run = RunOnPort(KAVU_HBATargetLunInfoMenu, "1,0,0");
  const std::vector<std::string> screens = Screens(run);
  const auto list = std::ranges::find_if(screens, [](const std::string& screen) {
    return screen.find("Storage LUN List") != std::string::npos;
  });
  ASSERT_NE(list, screens.end()) << run;
  EXPECT_THAT(*list, testing::HasSubstr(kNote)) << run;
  EXPECT_THAT(*list, testing::HasSubstr("LUN   0")) << run;
}

// The screen of `run` that shows the list with this title.
std::string ScreenOf(const Outcome& run, const std::string& title) {
  for (const std::string& screen : Screens(run)) {
    if (screen.find(title) != std::string::npos) return screen;
  }
  return "";
}

// So does the list of every port's LUNs, for each target whose LUNs could not all be read; one that
// could list no LUN at all does not call them none.
TEST(LunMenus, TheListOfEveryLunSaysWhichTargetsWentUnread) {
  UseTargets(R"({"luns": 2}, {"luns": 2})");
  const std::string kNote = "Unable to read every LUN of Target " + kSecondArray + " (HBA 0)!\n";
  InjectFault("ZDSendScsiReportLunsCmdFC nth=2 status=0x20000070");  // the second target's
  StartMenus();
  InjectFault("");
  const Outcome run = RunMenuScript(HBA_LUN_LIST_Display_SelectAllHBAs, "2,1,,0,0");
  const std::string list = ScreenOf(run, "LUN List Menu");
  EXPECT_THAT(list, testing::HasSubstr(kNote + "    1:\tDisk 0 on M (HBA 0)")) << run;
}

TEST(LunMenus, TheListOfEveryLunDoesNotCallLunsThatWentUnreadNone) {
  UseTargets(R"({"luns": 2})");
  InjectFault("ZDSendScsiReportLunsCmdFC nth=1 status=0x20000070");
  StartMenus();
  InjectFault("");
  const Outcome none = RunMenuScript(HBA_LUN_LIST_Display_SelectAllHBAs, "2,,0");
  EXPECT_TRUE(none.Says("Unable to read every LUN of Target " + kFirstArray +
                        " (HBA 0)!\n\tPress <Enter> to continue: "))
      << none;
  EXPECT_FALSE(none.Says("No fabric attached devices")) << none;
}

TEST(LunMenus, NamesAreCheckedAddedAndDeleted) {
  EXPECT_THAT(MenuItems(RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2")), ElementsAre("Add"));
  const Outcome added = RunOnPort(KAVU_HBAPersistenNamesMenu,
                                  "1,1,2,1," + std::string(80, 'n') + ",a b,db,,2,2,DB,,2,1,");
  for (const char* text :
       {"can not exceed 80 characters!", "The LUN name must consist",
        "Persistent LUN name db has been added to target 0 LUN 0.", "The LUN name DB already exist",
        "Save configuration aborted (No changes)!", "Persistent LUN Name   0       : db\n"}) {
    EXPECT_EQ(Occurrences(added.out, text), 1u) << text << added;
  }
  EXPECT_THAT(MenuItems(added), ElementsAre("Info", "Add", "Delete"));

  const Outcome deleted = RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2,3,1,");
  EXPECT_TRUE(deleted.Says("db of target 0 LUN 0 has been successfully deleted.")) << deleted;
  EXPECT_THAT(MenuItems(deleted), ElementsAre("Add"));
}

// An addition or deletion that the adapter refused is read back, and its words say what holds.
TEST(LunMenus, AFailedNameChangeSaysWhatHolds) {
  constexpr char kNew[] = "The adapter holds the new settings nonetheless, and they are in force.";
  InjectFault("ZDSetLunUdevName nth=1 status=0x20000070 after");
  const Outcome added = RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2,1,db,");
  EXPECT_TRUE(added.Says(std::string("Error=0x20000070 (Unknown driver status)! ") + kNew))
      << added;
  InjectFault("ZDDeleteLunUdevName nth=1 status=0x20000070 after");
  const Outcome deleted = RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2,3,1,");
  EXPECT_TRUE(deleted.Says(std::string("Error=0x20000070 (Unknown driver status)! ") + kNew))
      << deleted;
  InjectFault("");
  EXPECT_THAT(MenuItems(RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2")), ElementsAre("Add"));
}

// A LUN picked from a list that was not read whole may be another than the one meant: its names are
// not changed, but its information is shown.
TEST(LunMenus, NamesOfALunOfAListNotReadWholeAreNotChanged) {
  MenuPort(0).targets().front().luns.MarkIncomplete();
  ForgetDeviceCalls();
  const Outcome run = RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2,1,db,");
  EXPECT_TRUE(run.Says("Unable to read every LUN of Target " + kFirstArray +
                       " (HBA 0)!\n\tPress <Enter> to continue: "))
      << run;
  EXPECT_FALSE(run.Says("has been added")) << run;
  EXPECT_THAT(DeviceCalls("ZDSetLunUdevName"), testing::IsEmpty());
  const Outcome shown = RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,1,");
  EXPECT_EQ(Field(shown, "LUN ID"), "0") << shown;
}

// The driver's names reach the screen as a device's texts do, in the list to pick from too.
TEST(LunMenus, NamesShowNoControlBytes) {
  UseTargets(R"({"luns": [{"udev_names": "d\u001b[2Jb;e\u0007"}]})");
  const Outcome deleted = RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2,3,1,");
  EXPECT_EQ(deleted.out.find_first_of("\x1b\a"), std::string::npos) << deleted;
  EXPECT_TRUE(deleted.Says("Persistent LUN Name               : d?[2Jb\n")) << deleted;
  EXPECT_TRUE(deleted.Says("    2:\te?\n")) << deleted;
}

TEST(LunMenus, EndedInputAddsNothing) {
  EXPECT_EQ(RunOnPort(KAVU_HBAPersistenNamesMenu, "1,1,2,1").result, VUMO_QUIT);
  EXPECT_TRUE(DeviceCalls("ZDSetLunUdevName").empty());
}

TEST(LunMenus, SayWhyThereAreNoNames) {
  UseTargets(R"({"type": 12}, {}, {"ready_sense": "05 25 00"})");
  InjectFault("ZDGetLunUdevName");
  const Outcome run = RunOnPort(KAVU_HBAPersistenNamesMenu, "3,1,1,2,,0,2,1,2,");
  EXPECT_TRUE(run.Says("Selected device is offline or unconfigured!")) << run;
  EXPECT_TRUE(run.Says("Unsupported LUN type!"));
  EXPECT_TRUE(run.Says("Unable to query persistent LUN name!"));
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
}

// A target whose LUNs the adapter could not test was said to be offline, as one that has none.
// The persistent names menu with the second of two targets picked, which has no LUN listed: it is
// told by `words`, and the adapter is not blamed.
void ExpectSecondTargetToldAs(const std::string& second, const char* fault,
                              const std::string& words) {
  UseTargets("{}, " + second);
  InjectFault(fault);
  StartMenus();
  InjectFault("");
  const Outcome run = RunOnPort(KAVU_HBAPersistenNamesMenu, "2,0,0");
  EXPECT_TRUE(run.Says(words)) << run;
  EXPECT_FALSE(run.Says("Unable to query adapter information")) << run;
}

// A target that did not answer is offline, and said to be; one that answered but whose LUNs the
// adapter could not list is named as not read.
TEST(LunMenus, AnOfflineTargetIsCalledOffline) {
  ExpectSecondTargetToldAs(R"({"ready_status": "0x20000075"})", "",
                           "Selected device is offline or unconfigured!");
}

TEST(LunMenus, ATargetWhoseLunsCouldNotBeListedIsNamed) {
  ExpectSecondTargetToldAs("{}", "ZDSendScsiReportLunsCmdFC nth=2 status=0x20000070",
                           "Unable to read every LUN of Target " + kSecondArray + " (HBA 0)!");
}

TEST(LunMenus, TheListOfAllPortsComesBackFromEachItem) {
  UseTargets("{}");
  const Outcome run = RunMenuScript(HBA_LUN_LIST_Display_SelectAllHBAs, "1,,2,1,,3,,4,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_TRUE(run.Says("No fabric attached devices on selected HBA!"));
  EXPECT_EQ(Occurrences(run.out, "OS LUN Name"), 2u);
  EXPECT_EQ(Field(run, "Status"), "Online");
}

}  // namespace
}  // namespace kavu::test
