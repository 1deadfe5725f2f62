#include <gmock/gmock.h>

#include "command/user_parameters.h"
#include "menus/parameters/adapter_menu.h"
#include "menus/parameters/link_choices.h"
#include "menus/parameters/parameter_menus.h"
#include "support/box.h"
#include "support/device.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using namespace zdm::variable;

constexpr uint32_t kZolt = 0;
constexpr uint32_t k8Gb = 3;

Outcome Parameters(uint32_t instance, std::string_view script) {
  return RunMenuScript(KAVU_HBAParamsMenu, instance, script);
}

DeviceRecord PortWithChip(uint16_t device_id) {
  DeviceRecord port = MenuPort(k8Gb);
  port.DeviceChipProperty.device_id = device_id;
  return port;
}

// Runs the item with this text, listed on the chip or not.
Outcome Edit(DeviceRecord port, const HBAParamsRecord& record, std::string_view text,
             std::string_view script) {
  const std::vector<MenuItem> items = ParameterItems(port, record);
  return RunMenuScript(std::ranges::find(items, text, &MenuItem::text)->action, script);
}

std::string Joined(const std::vector<MenuItem>& items) {
  std::string texts;
  for (const MenuItem& item : items) texts += item.text.substr(0, 2) + '|';
  return texts;
}

TEST(ParameterMenu, ListsTheParametersOfEachGeneration) {
  // The count, and the numbers of Loop Reset Delay, Login Retry Count and Target Reset.
  const std::pair<uint16_t, std::array<int, 4>> kCases[] = {
      {0x2281, {22, 6, 12, 16}}, {0x2261, {21, 6, 12, 16}}, {0x8044, {12, 4, 8, 11}},
      {0x8031, {14, 4, 9, 12}},  {0x2031, {19, 6, 12, 16}}, {0x8021, {12, 4, 8, 11}},
      {0x8001, {15, 4, 10, 13}}, {0x2532, {18, 6, 12, 16}}, {0x8432, {17, 6, 12, 16}},
      {0x6312, {15, 4, 9, 14}},  {0x2312, {19, 6, 13, 18}}, {0x2200, {16, 5, 10, 15}}};
  for (const auto& [device_id, expected] : kCases) {
    DeviceRecord port = PortWithChip(device_id);
    std::vector<MenuItem> items = ParameterItems(port, {});
    std::erase_if(items, [](const MenuItem& item) { return !item.shown; });
    const auto number = [&](std::string_view text) {
      return std::ranges::find(items, text, &MenuItem::text) - items.begin() + 1;
    };
    EXPECT_THAT(expected, ElementsAre(items.size(), number("Loop Reset Delay (seconds)"),
                                      number("Login Retry Count"), number("Target Reset")))
        << std::hex << device_id;
  }
}

TEST(ParameterMenu, OffersRatesAndConnectionsByChip) {
  const struct {
    uint16_t device_id;
    const char* rates;
    const char* connections;
    bool read_only;
  } kCases[] = {
      {0x2200, "Au|1 |2 |Re|", "0-|1-|2-|3-|", false},
      {0x5432, "2 |Re|", "2-|", true},
      {0x2432, "Au|1 |2 |4 |Re|", "0-|1-|2-|", false},
      {0x8432, "Re|", "1-|", true},
      {0x8001, "10|Re|", "1-|", true},
      {0x8020, "Re|", "", false},
      {0x8032, "8 |16|32|Re|", "1-|2-|", false},
      {0x2031, "Au|4 |8 |16|Re|", "0-|1-|2-|", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.device_id);
    const DeviceRecord port = PortWithChip(c.device_id);
    EXPECT_EQ(Joined(DataRateChoices(port, 0).items), c.rates);
    EXPECT_EQ(Joined(ConnectionChoices(port, 0).items), c.connections);
    EXPECT_EQ(DataRateChoices(port, 0).read_only, c.read_only);
    EXPECT_EQ(ConnectionChoices(port, 0).read_only, c.read_only);
  }
}

TEST(ParameterMenu, OffersTheRatesOfAZoltBoardUnderAnOldDriver) {
  UseMachine(
      R"({"driver": {"version": "3.02.01"}, "cards": [{"device": "0x2281"}, {"device": "0x2089"}]})");
  EXPECT_EQ(Joined(DataRateChoices(MenuPort(0), 0).items), "Au|16|32|64|Re|");
  EXPECT_EQ(Joined(DataRateChoices(MenuPort(1), 0).items), "Au|8 |16|32|64|Re|");
}

TEST(ParameterMenu, OnlyShowsWhatIsReadOnly) {
  const DeviceRecord port = PortWithChip(0x5432);
  const HBAParamsRecord record{.FrameSize = 2112, .LoopResetDelay = 5, .MaxLunsPerTarget = 7};
  const std::pair<const char*, const char*> kCases[] = {
      {"Frame Size", "    1:\tFrame Size: 2048 (Current)\n\n"},
      {"LUNs per Target", "    1:\t (Current)\n\n"},
      {"Extended Error Logging", "    1:\tDisable (Current)\n\n"},
      {"Fibre Channel Tape Support", "Fibre Channel Tape Support settings: Read Only\n"},
      {"Loop Reset Delay (seconds)", "Loop Reset Delay (seconds): 5 (Read Only)\n"},
      {"Hard Loop ID", "Unable to set Hardloop ID."},
      {"Interrupt Delay Timer (100 microseconds)", "Unable to set Interrupt Delay Timer."},
      {"LR Extended Credits", "Option is not supported!\n"},
      {"Prefer FCP Support", "Option is not supported!\n"},
      {"Fabric Assign WWN", "Unsupported HBA 3 ("},
      {"Virtual Lane", "Vitual Lane feature is not supported"},
      {"Data Rate", "    1:\t2  Gbps\n"},
  };
  for (const auto& [item, text] : kCases) {
    const Outcome run = Edit(port, record, item, "1,,0");
    EXPECT_EQ(run.result, VUMO_RETURN_TO_CURR_MENU) << item;
    EXPECT_TRUE(run.Says(text)) << run;
  }
  for (const ParameterRow& row : User_NVRam_Entry.rows()) {
    EXPECT_EQ(User_NVRam_Entry.Value(row.name), kNotGiven) << row.name;
  }
}

TEST(ParameterMenu, AsksForANumberUntilItIsInRange) {
  const Outcome run =
      Edit(MenuPort(k8Gb), {.ExecutionThrottle = 16}, "Execution Throttle", "0,65536,x,65535");
  const std::string prompt = "Enter Execution Throttle [1-65535] [16]: ";
  const std::string refused = prompt + "Execution Throttle must be from 1 to 65535.\n";
  EXPECT_EQ(run.out, refused + refused + refused + prompt);
  EXPECT_EQ(RetrieveValueFromUserNVRAMConfig("ET"), 65535);
}

TEST(ParameterMenu, OffersTheOtherLongRangeSettings) {
  const auto edit = [](const char* answer) {
    return MenuItems(Edit(MenuPort(kZolt), {}, "LR Extended Credits", answer));
  };
  EXPECT_THAT(edit("2"), ElementsAre("Enable (10 Km)", "Enable (5 Km)"));
  EXPECT_THAT(edit("2"), ElementsAre("Disable", "Enable (10 Km)"));
  EXPECT_THAT(edit("1"), ElementsAre("Disable", "Enable (5 Km)"));
  EXPECT_EQ(RetrieveValueFromUserNVRAMConfig("EE"), 0);
}

TEST(ParameterMenu, CommitsPendingChanges) {
  // Frame size 1024, hard loop id on and 125, BIOS on, ZEFN off, commit.
  const Outcome run = Parameters(kZolt, "2,3,2,4,1,5,126,125,7,1,21,2,23,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(run.Says("HardLoop ID must be from 0 to 125.\n"));
  EXPECT_TRUE(run.Says("Update Complete. Changes have been saved to HBA instance 0")) << run;
  EXPECT_EQ(StoredVariable(kZolt, kFrameSize), 1024U);
  EXPECT_EQ(StoredVariable(kZolt, kHardLoopId), 125U);
  EXPECT_EQ(StoredVariable(kZolt, kDisableBios), 0U);
  EXPECT_EQ(StoredVariable(kZolt, kDisableCongestionManagement), 1U);
}

TEST(ParameterMenu, WritesNothingThatWasAbandoned) {
  const Bytes before = StoredNvram(k8Gb);
  // After a new frame size: abort; leave from a parameter's menu; input ends at a menu, at a
  // prompt.
  const std::pair<const char*, int> kCases[] = {
      {"2,3,1,20,0", -555}, {"2,3,1,3,m", -4}, {"2,3,1", -3}, {"2,3,1,6", -3}};
  for (const auto& [script, result] : kCases) {
    EXPECT_EQ(Parameters(k8Gb, script).result, result) << script;
    EXPECT_TRUE(Parameters(k8Gb, "2,19,,0").Says("Save configuration aborted (No changes)!\n"));
  }
  EXPECT_TRUE(Parameters(k8Gb, "2,6,,19,,0").Says("(No changes)")) << "the same value again";
  EXPECT_EQ(StoredNvram(k8Gb), before);
}

TEST(ParameterMenu, KeepsPendingChangesOnGoingBack) {
  EXPECT_THAT(MenuItems(Parameters(k8Gb, "2,3,1,0,2,3")), Contains("Frame Size: 512 (Current)"));
}

TEST(ParameterMenu, KeepsPendingChangesToTheirPort) {
  constexpr uint32_t kOtherPort = 1;  // the second port of the same card
  const Bytes before = StoredNvram(kOtherPort);
  // Loop Reset Delay 17 on port 0, then back to the host without a commit.
  EXPECT_EQ(Parameters(kZolt, "2,6,17,0,0").result, VUMO_RETURN_TO_HOST);
  const Outcome other = Parameters(kOtherPort, "2,6,,23,,0");
  EXPECT_FALSE(other.Says("[17]")) << other;
  EXPECT_TRUE(other.Says("Save configuration aborted (No changes)!\n")) << other;
  EXPECT_EQ(StoredNvram(kOtherPort), before);
  // Nor does the port itself commit them once its menus have closed.
  EXPECT_TRUE(Parameters(kZolt, "2,23,,0").Says("(No changes)"));
  EXPECT_NE(StoredVariable(kZolt, kLoopResetDelay), 17U);
}

TEST(ParameterMenu, RefusesAVirtualPortAsTheCommandLineDoes) {
  UseMachine(R"({"cards": [{"device": "0x2532", "vports": 1}]})");
  constexpr uint32_t kVport = 1;
  // Each menu goes back with its own code, after the refusal and its pause.
  const std::pair<int (*)(const AdapterEntry*), int> kMenus[] = {
      {KAVU_HBAParamsMenu, VUMO_RETURN_TO_HOST}, {KAVU_HBAParamsTemplatesMenu, kMenuClosed}};
  for (const auto& [menu, result] : kMenus) {
    ForgetDeviceCalls();
    const Outcome run = RunMenuScript(menu, kVport, "2,6,17,23,,0,0");
    EXPECT_EQ(run.result, result);
    EXPECT_TRUE(
        run.Says("Option is not available with virtual port HBA (21:01:00:24:ff:00:01:00)!\n"))
        << run;
    EXPECT_THAT(Screens(run), testing::IsEmpty());
    EXPECT_THAT(DeviceCalls("ZDUpdateNVRam"), testing::IsEmpty());
  }
}

TEST(ParameterMenu, TellsOfFailures) {
  StartMenus();
  InjectFault("ZDUpdateNVRam");
  EXPECT_TRUE(Parameters(k8Gb, "2,3,1,19,,0")
                  .Says("Unable to modify HBA Parameters settings on selected HBA 3!\n"));
  InjectFault("ZDGetNVRam");
  EXPECT_EQ(Parameters(k8Gb, "2").result, VUMO_RETURN_TO_MAIN_MENU);
}

TEST(ParameterMenu, RestoresDefaultsOnlyWhenConfirmed) {
  const uint32_t factory = StoredVariable(k8Gb, kFrameSize);
  RunMenuScript(SET_HBA_PARAMS_MENU_Display, "4,3,1,19,");
  EXPECT_EQ(Parameters(k8Gb, "3,2,3,98").result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(Parameters(k8Gb, "3").result, VUMO_QUIT);
  EXPECT_EQ(StoredVariable(k8Gb, kFrameSize), 512U);
  const Outcome run = Parameters(k8Gb, "3,1,,0");
  EXPECT_EQ(StoredVariable(k8Gb, kFrameSize), factory) << run;
}

TEST(ParameterMenu, OnlyDisplaysAnUnsupportedPort) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ssdid": "0x7777"}]})");
  const Outcome run = Parameters(0, "1,,0");
  EXPECT_THAT(MenuItems(run), ElementsAre("Display Settings"));
  EXPECT_TRUE(run.Says("Frame Size")) << run;
  const Outcome templates = RunMenuScript(KAVU_HBAParamsTemplatesMenu, 0, "1");
  EXPECT_EQ(templates.result, 0);
  EXPECT_TRUE(templates.Says("Option is not supported with selected HBA 0 ("));
}

TEST(ParameterMenu, ExportsReturnWithoutAPort) {
  StartMenus();
  EXPECT_EQ(KAVU_HBAParamsMenu(nullptr), VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(KAVU_HBAParamsTemplatesMenu(nullptr), 0);
  EXPECT_EQ(KAVU_ConfigureSCMRProfileMenu(nullptr), VUMO_RETURN_TO_CURR_MENU);
}

TEST(TemplateMenu, LoadsTheChosenTemplate) {
  for (const std::string item : {"1", "2", "3", "4", "5"}) {
    Parameters(k8Gb, "2,13,77,19,,0");
    ASSERT_EQ(StoredVariable(k8Gb, kPortDownRetryCount), 77U);
    const Outcome run = RunMenuScript(KAVU_HBAParamsTemplatesMenu, k8Gb, item + ",0");
    EXPECT_EQ(run.result, kMenuClosed);
    EXPECT_EQ(StoredVariable(k8Gb, kPortDownRetryCount), 30U) << run;
  }

  const Outcome refused = RunMenuScript(KAVU_HBAParamsTemplatesMenu, kZolt, "1");
  EXPECT_EQ(refused.result, kMenuClosed);
  EXPECT_TRUE(refused.Says("Option is not supported with selected HBA 0 (MXE2872)!\n"));
}

TEST(FcfMenus, TakeEveryVlanId) {
  UseMachine("converged");
  const Outcome run = RunMenuScript([] { return PrimaryFCFVlanIdMenu(MenuPort(2)); }, "4096,4095");
  EXPECT_TRUE(run.Says("must be from 0 to 4095!Enter Primary FCF VLAN ID [0-4095] ["));
  EXPECT_EQ(RetrieveValueFromUserFcFParamConfig("VI"), 4095);
  const auto selection = [] { return EnablePrimaryFCFVlanIdMenu(MenuPort(2)); };
  EXPECT_THAT(MenuItems(RunMenuScript(selection, "1")), ElementsAre("Enable", "Disable (Current)"));
  EXPECT_THAT(MenuItems(RunMenuScript(selection, "0")), ElementsAre("Enable (Current)", "Disable"));
}

Outcome Profile(std::string_view script, uint32_t instance = kZolt) {
  return RunMenuScript(KAVU_ConfigureSCMRProfileMenu, instance, script);
}

TEST(ProfileMenu, SetsAndReverts) {
  EXPECT_EQ(Profile("3,1,").result, VUMO_RETURN_TO_PREV_MENU_AND_SAVE);
  const Outcome declined = Profile("5,2,0");
  EXPECT_EQ(declined.result, VUMO_RETURN_TO_CURR_MENU);
  EXPECT_THAT(MenuItems(declined), ElementsAre("Monitor Only", "Conservative", "Moderate (Current)",
                                               "Aggressive", "Revert to Driver Settings"));
  EXPECT_TRUE(Profile("5,1,").Says("HBA instance 0 (MXE2872) configuration has been updated."));
  EXPECT_EQ(StoredVariable(kZolt, kCongestionProfileControl), 0U);
  EXPECT_TRUE(Profile("5").Says("Refreshing configuration. Please wait...,Done\n"));
}

// The menu's change takes the command line's road: a profile that NVRAM cannot store is taken
// back from the driver, and the menu says which holds.
TEST(ProfileMenu, SaysWhichProfileHoldsAfterAFailedStore) {
  InjectFault("ZDUpdateNVRam port=0 status=0x20000070");
  const Outcome failed = Profile("3,1,");
  InjectFault("");
  EXPECT_TRUE(
      failed.Says("HBA instance 0 (MXE2872) configuration could not be updated!\n"
                  "The previous profile remains in force.\n"))
      << failed;
  EXPECT_THAT(MenuItems(Profile("5")), ElementsAre("Monitor Only (Current)", "Conservative",
                                                   "Moderate", "Aggressive", "Refresh"));
  EXPECT_EQ(StoredVariable(kZolt, kCongestionProfileControl), 0U);
}

// With NVRAM left damaged by a store whose put-back the adapter refused, the menu does not say
// that the previous profile remains.
TEST(ProfileMenu, SaysWhatHoldsWhenNvramCouldNotBePutBack) {
  const Bytes before = StoredNvram(kZolt);
  InjectFault("ZDUpdateNVRam port=0 nth=1 corrupt; ZDUpdateNVRam port=0 nth=2 status=0x20000070");
  const Outcome failed = Profile("3,1,");
  InjectFault("");
  EXPECT_TRUE(
      failed.Says("HBA instance 0 (MXE2872) configuration could not be updated!\n"
                  "The driver has the profile that held before until the next reboot: the adapter "
                  "holds a damaged copy of its settings.\n"))
      << failed;
  EXPECT_THAT(failed.out, Not(HasSubstr("The previous profile remains in force.")));
  EXPECT_THAT(MenuItems(Profile("5")), ElementsAre("Monitor Only (Current)", "Conservative",
                                                   "Moderate", "Aggressive", "Refresh"));
  EXPECT_NE(StoredNvram(kZolt), before);
}

TEST(ProfileMenu, ChangesNothingUnlessConfirmed) {
  const Bytes before = StoredNvram(kZolt);
  const Outcome declined = Profile("4,2,");
  EXPECT_EQ(declined.result, VUMO_RETURN_TO_PREV_MENU_AND_SAVE);
  EXPECT_TRUE(declined.Says("\nCommand aborted by user!\n"));
  EXPECT_EQ(Profile("4").result, VUMO_QUIT);
  EXPECT_EQ(StoredNvram(kZolt), before);
  EXPECT_TRUE(Profile("2,1,", k8Gb).Says("configuration could not be updated!\n"));
}

}  // namespace
}  // namespace kavu::test
