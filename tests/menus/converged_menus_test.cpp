// The FCoE utilities of converged ports, and the menus of the FCoE engine.
#include <pty.h>
#include <unistd.h>

#include "command/state.h"
#include "inventory/adapter_list.h"
#include "menus/converged/engine_menus.h"
#include "menus/converged/engine_parameter_menus.h"
#include "menus/converged/fcoe_menu.h"
#include "menus/parameters/adapter_menu.h"
#include "support/device.h"
#include "support/images/description.h"
#include "support/menu.h"
#include "tolva/chip.h"

namespace kavu::test {
namespace {

// Runs one engine menu on the record of instance 4. Commas part the answers in a script, an empty
// answer is a bare Enter, and a menu whose input runs out returns VUMO_QUIT, so another result
// shows that an answer closed it.
Outcome OnEngine(int (*menu)(DeviceRecord*), std::string_view script) {
  return RunMenuScript([&] { return menu(&MenuEngine(4)); }, script);
}

TEST(FcoeMenu, OffersWhatThePortAndTheSettingsAllow) {
  UseEngine();
  EXPECT_THAT(MenuItems(RunMenuScript(KAVU_FCoEMenu, 0, "0")), SizeIs(6));
  // Six items are offered before this setting is 0 and five after it, so an item's number in a
  // script depends on the settings in force.
  SetSetting(kFcoeResetKey, "0");
  const Outcome run = RunMenuScript(KAVU_FCoEMenu, 0, "0");
  EXPECT_EQ(run.result, kMenuClosed);
  EXPECT_THAT(MenuItems(run),
              ElementsAre("Adapter FCoE Information", "Adapter VLAN ID Configuration",
                          "Adapter Data Center Bridging", "Adapter DCE Statistics", "TLV"));
  EXPECT_THAT(MenuItems(RunMenuScript(KAVU_FCoEMenu, 0, "2")), IsEmpty());
  // A null record returns 0 without needing an answer, so the script can be empty.
  EXPECT_EQ(RunMenuScript([] { return KAVU_FCoEMenu(nullptr); }, "").result, 0);
}

TEST(FcoeMenu, ItsPagesComeBack) {
  UseEngine();
  // Answers 1, 3 and 4 each open a page that waits for Enter, and 5,0 enters and leaves another. 6
  // opens the TLV menu, whose pages 1 and 2 pause as well; 0 leaves it, 6 opens it again and 98
  // goes to the main menu.
  const Outcome run = RunMenuScript(KAVU_FCoEMenu, 0, "1,,3,,4,,5,0,6,1,,2,,0,6,98");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_THAT(LinesWith(run, "Addressing Mode"), SizeIs(1));
  // Three pauses come from pages 1, 3 and 4 and two from the TLV pages.
  EXPECT_THAT(LinesWith(run, "Press <Enter>"), SizeIs(5));
  // The title shows when 6 opens the menu, after each of its two pages, and when 6 opens it again:
  // 1 + 2 + 1 = 4.
  EXPECT_THAT(LinesWith(run, "TLV  Menu"), SizeIs(4));
}

TEST(FcoeMenu, AVlanIsWrittenOnlyWhenCommitted) {
  UseEngine();
  // Answer 0 leaves the page after 77 was typed, and 2 opens it again before 4 commits. By then
  // the edit is gone, so 77 must not show up. The next script commits on the same visit, and there
  // it does.
  RunMenuScript(KAVU_FCoEMenu, 2, "2,2,77,0,2,4");
  EXPECT_FALSE(RunHost("-cna 2 --fcf --info").Says(": 77"));
  RunMenuScript(KAVU_FCoEMenu, 2, "2,2,77,4");
  EXPECT_TRUE(RunHost("-cna 2 --fcf --info").Says(": 77"));
}

TEST(FcoeMenu, TheMpiTableIsSavedAndUpdatedAfterTwoQuestions) {
  UseEngine();
  const auto save = [] { return FCoEMpiConfigTableSaveMenu(&MenuPort(0)); };
  const auto update = [] { return FCoEMpiConfigUpdateMenu(&MenuPort(0)); };
  EXPECT_EQ(RunMenuScript(save, "./mpi.txt,").result, 0);
  EXPECT_TRUE(RunMenuScript(update, "2").Says("Changes will not be saved to HBA 0"));
  EXPECT_TRUE(RunMenuScript(update, "1,gone.dat,").Says("Cannot open file gone.dat!"));
  EXPECT_TRUE(RunMenuScript(update, "1,mpi.dat,2").Says("Warning: The versions are the same"));
  // The three updates so far end at a no to the first question, at a missing file, and at a no to
  // the second question, so none of them may have reached the option ROM.
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), IsEmpty());
  EXPECT_EQ(RunMenuScript(update, "1,mpi.dat,1,").result, 1);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), ElementsAre(HasSubstr("region=0x41")));
}

TEST(FcoeMenu, TheMainMenuUsesUpWhatDiscoveryFound) {
  StartMenus();
  // The flag is raised by hand and one call consumes it. Answer 1 therefore gives kEnginesChosen
  // in the first call and VUMO_RETURN_TO_CURR_MENU in the second, where nothing has raised it
  // again.
  command.bHasTolvaDevice = true;
  EXPECT_EQ(RunMenuScript(BuildFCoEMainMenu, "98,1").result, kEnginesChosen);
  EXPECT_EQ(RunMenuScript(BuildFCoEMainMenu, "1").result, VUMO_RETURN_TO_CURR_MENU);
}

TEST(EngineMenus, ShowStatisticsAndLogsAndGoBackOneStep) {
  UseEngine();
  const Outcome run = OnEngine(FCoE_Menu, "2,2,,4,4,,5,5,2,,3,6,3,10,,11,5,4,6,,7");
  // kMenuClosed, not VUMO_QUIT, shows that the last 7 closed the engine menu itself, so the
  // answers before it led back out of the statistics and the logs.
  EXPECT_EQ(run.result, kMenuClosed);
  for (const char* text :
       {": 4006001", "FCt LIF Statistics Details (Port 1)", "NSL Port Statistics Details (Port 1)",
        "DCX event 5", "Panic event 1"}) {
    EXPECT_TRUE(run.Says(text)) << text;
  }
  EXPECT_EQ(OnEngine(FCoE_Menu, "2,3,0").result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(RunMenuScript(Tolva_Utility_Menu_Display, "1,7").result,
            VUMO_RETURN_TO_SECOND_LEVEL_MENU);

  // With these settings at 0 the engine menu shrinks to four items and 4 becomes the way back,
  // while in the full menu 4 opens the reset.
  for (const std::string key : {"reset.fcoe", "diag.memory", "logs.panic"}) {
    SetSetting("node.tolva." + key + ".enable", "0");
  }
  EXPECT_THAT(MenuItems(OnEngine(FCoE_Menu, "4")),
              ElementsAre("Update Firmware", "Stats", "Logs", "Return to Previous Menu"));
}

TEST(EngineMenus, AnEngineThatIsRefusedLetsTheUserChooseAnother) {
  UseEngine();
  StartMenus();
  // The entry is changed only after the menus have started, and the pointer is used unchecked, so
  // engine 4 must be in the adapter list by now.
  FindAdapterInAdapterListByZDMDevice(MenuEngine(4))->EnableStatus = 0;
  const Outcome run = RunMenuScript(Tolva_Utility_Menu_Display, "1,1,,99");
  EXPECT_EQ(run.result, VUMO_QUIT);
  EXPECT_TRUE(run.Says("Option is not supported with selected HBA 4")) << run;
  const std::vector<std::string> screens = Screens(run);
  // The pause after the refusal leads to a third screen that offers the engine again, where 99
  // quits.
  ASSERT_THAT(screens, SizeIs(3));
  EXPECT_THAT(screens[2], HasSubstr("1: FCoE Engine"));
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

TEST(EngineMenus, UpdateAndResetNeedAYes) {
  UseEngine();
  WriteBytes("new.bin", BuildImage("tolva"));
  EXPECT_TRUE(OnEngine(FCoE_Menu, "4,2,1,2,1,1,,1,1").Says("Command aborted by user!"));
  EXPECT_THAT(ChipWrites(), IsEmpty());
  OnEngine(FCoE_Menu, "1,1,new.bin,,4,1,");
  // Order counts here: the update sends command=3 first, then the reset sends command=1.
  EXPECT_THAT(ChipWrites(), ElementsAre(HasSubstr("command=3"), HasSubstr("command=1")));
}

TEST(EngineMenus, EditsOfMemoryLastUntilTheyAreWritten) {
  UseEngine();
  const Outcome run =
      OnEngine(FCoE_Menu, "5,1,1,100,2,40000,4,4,2,,1,3,aa,5,1,3,1,bb,3,2,2,8,4,3,");
  // One of the refused answers is the size 40000, which lies above the limit of 32768. The
  // dialogue goes on after each refusal.
  EXPECT_TRUE(run.Says("Data size value must be 0-32768!") && run.Says("Offset is out of range!") &&
              run.Says("Invalid input!"))
      << run;
  // Read back by a separate command, only offsets 1 and 3 hold the typed aa and bb. The bytes
  // around them still equal their own offsets.
  EXPECT_TRUE(Fcoe("--diag --read AD 0x100 DS 6").Says("00 aa 02 bb 04 05"));

  // Clears the record, so that the count of one write below belongs to the second dialogue alone.
  ForgetDeviceCalls();
  OnEngine(FCoE_Menu, "5,1,3,cc,1,2,4,4,5,3,");  // leaving drops the edit, and Write reads anew
  EXPECT_TRUE(Fcoe("--diag --read AD 0x100 DS 6").Says("00 aa 02 bb 04 05"));
  EXPECT_THAT(ChipWrites(), SizeIs(1));
  // With operation=0 failing, Write sends nothing, and the count stays at the one write from
  // before.
  InjectFault("ZDTolvaMgt operation=0");
  OnEngine(FCoE_Menu, "5,3,");
  EXPECT_THAT(ChipWrites(), SizeIs(1));
}

TEST(EngineMenus, ParametersReachTheChipWhenSaved) {
  UseEngine();
  // Refused answers are followed by good ones: COS 9 then 5, time-out 65536 then 80, FC map zz
  // then 00:00:00, which falls back to 0e:ff:00. The empty answer after 4 keeps the retry count at
  // 5, and 9 saves.
  const Outcome run =
      OnEngine(HBAParamsMenu, "2,1,1,2,3,9,5,4,,6,65536,80,7,1,8,zz,00:00:00,9,,3,1,1,,3,3");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  for (const char* text :
       {"Access (Current)", "FCoE COS value must be 0-7", "FCoE Timeout value must be 0-65535",
        "Invalid FC Map address!", "Reversed to default FC Map 0e:ff:00",
        "Tolva Configuration updated successfully!", ": Trunk", ": Pre-T11 Frame Format",
        ": 0e:ff:00", "FCoE COS                       : 5", "Retry Count                    : 5",
        "FCoE Engine Timeout (100ms)    : 80"}) {
    EXPECT_TRUE(run.Says(text)) << text;
  }
}

// A set that fails, or that the chip keeps damaged, leaves the settings that were read in force.
TEST(EngineMenus, AFailedSaveLeavesThePreviousParametersInForce) {
  // The first fault strikes the second set, when one set has already gone through; the other
  // damages the fifth instead of failing it.
  for (const char* fault :
       {"ZDTolvaMgt operation=2 nth=2", "ZDTolvaMgt operation=2 nth=5 corrupt"}) {
    UseEngine();
    const std::string before = RunHost("-fcoe 4 --getparam --port0").out;
    const Bytes settings = BridgeChipSettings(OpenPort(4));
    InjectFault(fault);
    const Outcome run = OnEngine(HBAParamsMenu, "2,1,1,2,3,9,5,4,,6,65536,80,9,,3");
    // The fault is lifted before the comparison, so that the reads below are not disturbed by it.
    InjectFault("");
    EXPECT_TRUE(
        run.Says("Failed to apply new Tolva settings!\nThe previous settings remain in "
                 "force."))
        << fault << run;
    EXPECT_FALSE(run.Says("updated successfully")) << fault;
    EXPECT_EQ(RunHost("-fcoe 4 --getparam --port0").out, before) << fault;
    EXPECT_EQ(BridgeChipSettings(OpenPort(4)), settings) << fault;
  }
}

// The save sends what the menu did not change as the chip holds it: port 0's pause mask stays.
TEST(EngineMenus, ASaveKeepsWhatWasNotChanged) {
  UseEngine();
  const Bytes before = BridgeChipSettings(OpenPort(4));
  // Guards the fixed offsets below, the highest of which is 149.
  ASSERT_THAT(before, SizeIs(168));
  // Port type Trunk, COS 5 and a time-out of 80, on chip port 0.
  const Outcome run = OnEngine(HBAParamsMenu, "2,1,1,2,3,9,5,4,,6,65536,80,9,,3");
  EXPECT_TRUE(run.Says("Tolva Configuration updated successfully!")) << run;
  // Starting from a full copy makes the comparison cover all 168 bytes: a byte that the save
  // disturbed would fail it, not just one of the four set here.
  Bytes expected = before;
  expected[12] = 1;    // port type
  expected[4] = 5;     // COS
  expected[148] = 80;  // chip time-out, low byte
  expected[149] = 0;
  EXPECT_EQ(BridgeChipSettings(OpenPort(4)), expected);
}

// The memory menu writes through the same rule: a damaged write gets the block back as read.
TEST(EngineMenus, AFailedMemoryWriteLeavesThePreviousBytes) {
  UseEngine();
  // Only the first write is damaged, so the second one, which puts the old block back, succeeds.
  InjectFault("ZDTolvaMgt operation=1 nth=1 corrupt");
  const Outcome run = OnEngine(FCoE_Menu, "5,3,");
  InjectFault("");
  EXPECT_TRUE(
      run.Says("Diagnostics write memory did not read back as written on selected FCoE "
               "engine (HBA 4 - MXE8042)! The previous contents have been written back and "
               "remain in force."))
      << run;
  EXPECT_FALSE(run.Says("write memory completed"));
  EXPECT_TRUE(Fcoe("--diag --read DS 4").Says("00000000  00 01 02 03  "));
}

TEST(EngineMenus, ThePauseMaskIsTypedKeyByKey) {
  UseEngine();
  DeviceRecord& engine = MenuEngine(4);
  const Outcome run = Capture([&] {
    // Keys are read only at a terminal, which would drop them if they were typed ahead.
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
    dup2(slave, STDIN_FILENO);
    const std::string keys = Typed("2,2,10100000,9,");
    // Characters pushed back come out last in, first out, so the loop runs from the end: for "ab"
    // it pushes b and then a, and a is read first.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) std::ungetc(*key, stdin);
    return ConfigTolvaParametersMenu(engine, 1);
  });
  EXPECT_TRUE(run.Says("in binary sequence [00010000]: ")) << run;
  // The first key typed is bit 0. The keys 10100000 set bits 0 and 2, which makes 0x05, printed as
  // 00000101 with the highest bit first and sent in the upper byte of p2=0x502.
  EXPECT_TRUE(run.Says("New Priority Flow Control(binary sequence): 00000101\n"));
  EXPECT_THAT(ChipWrites(), testing::Contains(HasSubstr("p0=0x4 p1=0x1 p2=0x502")));
}

TEST(EngineMenus, AbandonedParametersAreDropped) {
  UseEngine();
  // COS 1 is typed for port 1, 10 leaves the page, 2 opens it again and 9 saves. The edit was
  // dropped on leaving, so there is nothing to save.
  EXPECT_TRUE(OnEngine(HBAParamsMenu, "2,2,3,1,10,2,9,").Says("aborted (No changes)!"));
  EXPECT_EQ(OnEngine(HBAParamsMenu, "2,2,2,2").result, VUMO_QUIT);
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

}  // namespace
}  // namespace kavu::test
