#include <gmock/gmock.h>

#include "menus/select/boot_devices.h"
#include "menus/select/bound_targets.h"
#include "menus/select/ports.h"
#include "menus/select/targets.h"
#include "menus/select/templates.h"
#include "nvram/boot/boot_mode.h"
#include "support/box.h"
#include "support/menu.h"
#include "tables/versions.h"

namespace kavu::test {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Runs a list and keeps what it gave.
template <typename List>
auto Picked(List list, std::string_view script) {
  std::pair<decltype(list()), Outcome> run;
  run.second = RunMenuScript(
      [&] {
        run.first = list();
        return 0;
      },
      script);
  return run;
}

TEST(PortLists, GroupPortsByCardAndNumberTheTrailingItems) {
  const auto list = [] {
    return MENU_Display_HBA_Optional("Ports", {.mode = 14, .offer_all = true});
  };
  const auto [pick, run] = Picked(list, "4,1");
  EXPECT_EQ(pick.port, &MenuPort(3));
  EXPECT_TRUE(run.Says("Invalid selection!\n"));
  EXPECT_THAT(run.out,
              HasSubstr("    HBA Model MXE2872\n"
                        "         Port   1: WWPN: 21:00:00:24:ff:00:01:00 Online (FEC)\n"
                        "         Port   2: WWPN: 21:00:00:24:ff:00:01:01 Online (FEC)\n"));
  EXPECT_THAT(run.out, HasSubstr("    HBA Model MXE2560\n"
                                 "      1: Port   1: WWPN: 21:00:00:24:ff:00:03:00 Online\n"
                                 "      2: All HBAs\n      3: Return to Previous Menu\n\n"));
  EXPECT_EQ(Picked(list, "2").first.result, kAllPortsChosen);
  EXPECT_EQ(Picked(list, "3").first.result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(Picked(list, "0").first.result, VUMO_RETURN_TO_MAIN_MENU);
}

TEST(PortLists, OfferEngines) {
  UseMachine("converged");
  const auto [pick, run] =
      Picked([] { return MENU_Display_HBA_Optional("Engines", {.mode = kEnginesOnly}); }, "1");
  ASSERT_TRUE(pick.port) << run;
  EXPECT_TRUE(isFCOeHBA(*pick.port));
  EXPECT_TRUE(run.HasLine("      1: FCoE Engine ")) << run;
}

TEST(PortLists, LeaveOutVirtualPorts) {
  UseMachine(R"({"cards": [{"device": "0x2532", "vports": 1}, {"device": "0x2432"}]})");
  const auto [physical, plain] = Picked([] { return MENU_Display_Select_HBA_Port("Ports"); }, "2");
  EXPECT_EQ(physical.port, &MenuPort(1));
  EXPECT_FALSE(plain.Says("vPort"));
  const auto [vport, full] = Picked([] { return MENU_Display_Select_HBA_Port("", 0, true); }, "2");
  EXPECT_TRUE(isVirtualPortHBA(*vport.port));
  EXPECT_TRUE(full.Says("\n      2: vPort  1: WWPN: ")) << full;
}

// A port that could not be opened is no item of any list of ports; each names it above the ports.
TEST(PortLists, NameAPortThatCouldNotBeOpened) {
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  const std::function<PortPick()> kLists[] = {
      [] { return MENU_Display_Select_HBA_Port("Ports"); },
      [] { return MENU_Display_HBA_Optional("Ports", {.mode = 14, .offer_all = true}); },
      [] {
        return MENU_Display_Select_MULTIPLE_HBAs_For_OptionROMCmd("", FlashTask::kUpdatePreload, 0);
      },
      [] { return MENU_Display_Select_HBA_Level("Cards", FlashTask::kUpdateSerdes); },
  };
  for (const auto& list : kLists) {
    const auto [pick, run] = Picked(list, "0");
    EXPECT_TRUE(run.Says("Unable to query adapter information (HBA 1)!\n")) << run;
    EXPECT_FALSE(run.Says("00:00:00:00:00:00:00:00")) << run;
    EXPECT_EQ(Occurrences(run.out, "WWPN: 21:00:00:24:ff:00:01:00"), 1u) << run;
  }
}

TEST(PortLists, ShowNothingWithoutPorts) {
  UseMachine("empty");
  const auto [pick, run] = Picked([] { return MENU_Display_Select_HBA_Port("Ports"); }, "1");
  EXPECT_EQ(pick.result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(MENU_Display_Select_Luns_From_ALL_HBAS().result, kNoPorts);
}

TEST(PortLists, FlashListNumbersOnlyPortsThatSuitTheTask) {
  UseMachine(R"({"cards": [{"device": "0x2432", "ports": 2}, {"device": "0x2532"}]})");
  const auto [pick, run] = Picked(
      [] {
        return MENU_Display_Select_MULTIPLE_HBAs_For_OptionROMCmd("", FlashTask::kUpdatePreload, 0);
      },
      "4,1");
  EXPECT_EQ(pick.port, &MenuPort(2));
  EXPECT_TRUE(run.HasLine("      2: Return to Previous Menu")) << run;
  EXPECT_FALSE(run.Says("Invalid selection!"));
  EXPECT_TRUE(GetFwPreloadVersion());
}

TEST(PortLists, CardListClosesUpItsNumbers) {
  UseMachine(R"({"cards": [{"device": "0x2432"}, {"device": "0x2532", "ports": 2, "vports": 1}]})");
  const auto [pick, run] = Picked(
      [] { return MENU_Display_Select_HBA_Level("Cards", FlashTask::kUpdateSerdes); }, "3,1");
  EXPECT_EQ(pick.port, &MenuPort(1));
  EXPECT_THAT(run.out,
              ContainsRegex("\n         HBA Model: [^\n]*\n          Port  1 WWPN: [^\n]*\n"
                            "      1: HBA Model: [^\n]*\n          Port  1 WWPN: [^\n]* \n"
                            "          Port  2 WWPN: [^\n]*\n\n"));
  EXPECT_FALSE(run.Says("Invalid selection!"));
  EXPECT_TRUE(GetSerdesVersion());
}

TEST(TargetLists, DescribeEachTarget) {
  DeviceRecord& port = MenuPort(3);
  const auto list = [&] { return MENU_Display_Select_Targets_For_HBA(&port, "Target List"); };
  const auto [pick, run] = Picked(list, "3");
  EXPECT_EQ(pick.result, 3);
  EXPECT_EQ(pick.target, &port.targets()[2]);
  EXPECT_THAT(run.out, ContainsRegex("    3:\tTape  \\(Online[^\n]*\n"
                                     "\t   Vendor                       : TESSEL *\n"
                                     "\t   Product ID                   : Ribbon 8 *\n"
                                     "\t   Product Rev                  : H4K2\n"));
  EXPECT_TRUE(
      run.Says("\t   I/O Throttling               : N/A\n"
               "\t   Virtual Lane                 : N/A\n\n    4:\tAll Target(s)\n\n"));
  EXPECT_EQ(Picked(list, "4").first.result, kAllTargetsChosen);
  EXPECT_EQ(Picked(list, "0").first.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  EXPECT_EQ(MENU_Display_Select_Targets_For_HBA(nullptr, "").result, kNoPortGiven);
}

TEST(TargetLists, ShowCongestionAndLanes) {
  UseMachine(R"({"cards": [{"device": "0x2281",
                            "congestion": {"fabric_connection_flags": 1, "virtual_lane": 1}}],
      "targets": [{"congestion": {"state": 1, "virtual_lane": 1, "io_throttling": 2},
                   "remote": {"flags": 19, "auth_state": 4}}]})");
  const Outcome run =
      Picked([] { return MENU_Display_Select_Targets_For_HBA(&MenuPort(0), ""); }, "0").second;
  EXPECT_EQ(MenuItems(run)[0], "FCP Disk  (Online, Congested)");
  EXPECT_THAT(run.out,
              ContainsRegex("Type +: Initiator-Target\n.*State +: Auth complete\n"
                            ".*Mode +: Enabled\n.*Throttling +: Active\n.*Lane +: Slow\n"));
}

TEST(TargetLists, ShowNoScreenWithoutTargets) {
  UseMachine(R"({"cards": [{"device": "0x2532"}]})");
  DeviceRecord& port = MenuPort(0);
  EXPECT_EQ(MENU_Display_Select_Targets_to_Diagnostics_For_HBA(port).result, kNoTargets);
  EXPECT_EQ(MENU_Display_Select_Targets_For_Boot_Device_On_HBA(port, 0, {}).result, kNoTargets);
  EXPECT_EQ(MENU_Display_Select_Luns_From_ALL_HBAS().result, kNoLuns);
  const auto [pick, run] =
      Picked([&] { return MENU_Display_Select_Destination_WWN_For_HBA(port); }, "1");
  EXPECT_THAT(MenuItems(run), ElementsAre("Switch"));
  EXPECT_EQ(pick.result, 1);
}

TEST(TargetLists, ShowWhatTheirFeatureKnows) {
  DeviceRecord& port = MenuPort(3);
  const auto is_tape = [](const TargetRecord& target) { return target.TargetType == kScsiTape; };
  command.bReadWriteBufferTest = true;
  EXPECT_THAT(
      Picked([&] { return MENU_Display_Select_Targets_to_Diagnostics_For_HBA(port, is_tape); }, "0")
          .second.out,
      ContainsRegex("Option           : Enabled\n\n    3:\tTape .*Option           : Disabled\n"));

  const auto speed = [&](const TargetRecord& target) { return is_tape(target) ? 0x128U : 0x16U; };
  const auto [pick, run] =
      Picked([&] { return MENU_Display_Select_Targets_to_Set_Link_Speed(port, speed); }, "4");
  EXPECT_EQ(pick.result, kApplyToTargets);
  EXPECT_THAT(run.out, ContainsRegex("Factor: 16 Gbps\n\n    3:\tTape .*Factor: N/A\n"));

  EXPECT_EQ(
      Picked([&] { return MENU_Display_Select_Destination_WWN_For_HBA(port); }, "4").first.name,
      port.targets()[2].wwpn());
}

TEST(TargetLists, ShowAndAdoptBindings) {
  DeviceRecord& port = MenuPort(3);
  TargetList& targets = port.targets();
  const BoundId bound = [&](const TargetRecord& target, bool) -> std::optional<uint16_t> {
    if (&target == &targets[2]) return std::nullopt;
    return &target == &targets[0] ? 17 : 300;
  };
  const auto [pick, run] = Picked(
      [&] {
        return MENU_Display_Select_Targets_For_PersitentBinding_On_HBA(port, bound, true, "");
      },
      "4");
  EXPECT_EQ(pick.result, kAllBindingsChosen);
  EXPECT_THAT(run.out, ContainsRegex(": Yes\n\t   Target ID +: 17\n.*: Yes\n\t   Target ID +: 0\n"
                                     ".*: No\n\t   Target ID +: \n"));
  EXPECT_EQ(targets[0].target_id(), 17);
  EXPECT_TRUE(targets[2].Unbound);

  const auto luns = [&] {
    return MENU_Display_SelectiveLuns_Via_Targets_in_HBA(port, nullptr, {bound, bound}, "");
  };
  EXPECT_EQ(Picked(luns, "1,3").first.lun, &targets[0].luns[2]);
  EXPECT_EQ(Picked(luns, "1,0").first.result, kLeftMaskingList);
  const Pick all = Picked(luns, "2,4").first;
  EXPECT_EQ(all.result, kAllMasksChosen);
  EXPECT_EQ(all.target, &targets[1]);
}

TEST(LunLists, GiveTheChosenLun) {
  DeviceRecord& port = MenuPort(3);
  const auto list = [&] { return MENU_Display_Luns_Via_Targets_in_HBA(port, nullptr); };
  const auto [pick, run] = Picked(list, "2,3");
  EXPECT_EQ(pick.lun, &port.targets()[1].luns[2]);
  EXPECT_THAT(MenuItems(run), ElementsAre("LUN   0", "LUN   1", "LUN   5", "All LUN(s)"));
  EXPECT_EQ(Picked(list, "0").first.result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(Picked(list, "1,0").first.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);

  const auto [any, all] = Picked(MENU_Display_Select_Luns_From_ALL_HBAS, "4");
  EXPECT_EQ(any.lun, &MenuPort(0).targets()[1].luns[0]);
  EXPECT_EQ(any.port, &MenuPort(0));
  EXPECT_TRUE(all.Says(":\tTape 6 on MXE2560 (HBA 3)\n")) << all;
}

TEST(BootLists, MarkTheSlotsDeviceAmongTheFcpTargets) {
  DeviceRecord& port = MenuPort(2);
  HBAParamsRecord record;
  record.BootSlots[1] = {port.targets()[1].wwpn(), 5};
  const auto list = [&] {
    return MENU_Display_SelectBootDeviceToConfigure(port, 1, record.BootSlots[1], record);
  };
  const auto [pick, run] = Picked(list, "2,3");
  EXPECT_EQ(pick.lun->LunID, 5);
  EXPECT_THAT(MenuItems(run, 0), ElementsAre("FCP Disk ", "FCP Disk  (Current)", "Device "));
  EXPECT_THAT(run.out,
              HasSubstr("LUN: 5\n    3:\tDevice \n\t  Drive 1 WWPN: 00:00:00:00:00:00:00:00"));
  EXPECT_THAT(MenuItems(run), ElementsAre("LUN: 0", "LUN: 1", "LUN: 5 (boot)"));
  EXPECT_THAT(Picked(list, "1,0").second.out, Not(HasSubstr("(boot)")));
  const Pick none = Picked(list, "3").first;
  EXPECT_EQ(none.result, 2);
  EXPECT_FALSE(none.target);
}

TEST(BootLists, AskWhetherToEnableANamespace) {
  DeviceRecord& port = MenuPort(2);
  SetBfsConfigMode(kBootModeUefi);
  const auto list = [&] { return MENU_Display_SelectNVMeBootDeviceToConfigure(port, 3, {}); };
  const auto [pick, run] = Picked(list, "1,2,1");
  EXPECT_THAT(MenuItems(run, 0), ElementsAre("NVMe Disk ", "Delete Boot Device"));
  EXPECT_THAT(MenuItems(run, 1), ElementsAre("Namespace ID: 1 (Boot)", "Namespace ID: 2 "));
  EXPECT_EQ(pick.device.lun->NvmeNamespaceId, 2U);
  EXPECT_TRUE(pick.enable);
  EXPECT_FALSE(Picked(list, "1,2,2").first.enable);
  const Pick cut_short = Picked(list, "1,2").first.device;
  EXPECT_EQ(cut_short.result, VUMO_QUIT);
  EXPECT_FALSE(cut_short.lun);
}

TEST(NameList, GivesTheChosenName) {
  std::vector<std::string> names;
  const auto list = [&] {
    return MENU_Display_Select_Persistent_LUN_Name_For_HBA(MenuPort(3), names, "Names");
  };
  EXPECT_EQ(Picked(list, "1").first.result, kNoPersistentNames);
  names = {"logs", "data"};
  EXPECT_EQ(Picked(list, "2").first.name, "data");
  EXPECT_EQ(Picked(list, "0").first.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
}

TEST(TemplateList, FollowsTheChipAndTheSwitch) {
  const auto run = [](ChipType chip, const char* script) {
    return RunMenuScript([&] { return MENU_BuildNVRAMTemplatesMenu(nullptr, chip); }, script);
  };
  SetSetting("node.config.oem69.template.enable", "0");
  EXPECT_THAT(MenuItems(run(kChip2322, "0")), ElementsAre("CRVN"));
  SetSetting("node.config.oem69.template.enable", "1");
  EXPECT_THAT(MenuItems(run(kChip2310, "0")), ElementsAre("RQT", "VTK", "CRVN", "PLV"));
  const Outcome jxq = run(kChip2312, "3");
  EXPECT_THAT(MenuItems(jxq), ElementsAre("RQT", "JX", "JXQ", "VTK", "CRVN", "PLV"));
  EXPECT_EQ(jxq.result, static_cast<int>(OemTemplate::kJx));

  // A chip without a menu never reaches the loader.
  const auto load = [](OemTemplate) { return VUMO_RETURN_TO_PREV_MENU; };
  EXPECT_EQ(RunTemplateMenu(nullptr, kChipZolt, load), VUMO_RETURN_TO_MAIN_MENU);
}

}  // namespace
}  // namespace kavu::test
