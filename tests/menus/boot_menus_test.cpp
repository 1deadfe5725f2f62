#include <gmock/gmock.h>

#include "command/user_parameters.h"
#include "menus/boot/drive_menus.h"
#include "nvram/boot/requests.h"
#include "support/boot.h"
#include "support/menu.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::variable;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kNotSaved[] = "Boot device settings failed. Changes has not been saved to HBA 0.\n";

class BootMenus : public testing::Test {
  void SetUp() override { UseBootMachine(); }
};

Outcome RunBoot(std::string_view script, uint32_t instance = 0) {
  return RunMenuScript(KAVU_BootDevicesMenu, instance, script);
}

TEST_F(BootMenus, AskForTheModeOnlyWhenThereAreTwo) {
  const Outcome both = RunBoot("7,,0");
  EXPECT_EQ(both.result, VUMO_RETURN_TO_CURR_MENU);
  EXPECT_THAT(MenuItems(both), ElementsAre("Legacy BIOS Boot Mode", "UEFI Boot Mode"));
  EXPECT_FALSE(both.Says("Invalid selection!"));

  const Outcome bios = RunBoot("0", 4);
  EXPECT_EQ(bios.result, VUMO_RETURN_TO_CURR_MENU);
  EXPECT_TRUE(bios.Says("Boot from SAN BIOS Configuration")) << bios;
  EXPECT_EQ(RunMenuScript([] { return KAVU_BootDevicesMenu(nullptr); }, "").result,
            VUMO_RETURN_TO_CURR_MENU);
  EXPECT_EQ(RunBoot("2,2,2,1,98").result, VUMO_RETURN_TO_MAIN_MENU);
}

TEST_F(BootMenus, ASwitchIsWrittenBySaveAlone) {
  const Outcome unchanged = RunBoot("1,1,2,1,2,4,,99");
  EXPECT_THAT(MenuItems(unchanged, 4), ElementsAre("Enable", "Disable (Current)"));
  EXPECT_TRUE(unchanged.Says("Save configuration aborted (No changes)!"));

  const Outcome saved = RunBoot("1,1,2,1,1,4,,0,1,,99");
  EXPECT_TRUE(saved.Says("Configuration updated. Changes have been saved to HBA 0")) << saved;
  EXPECT_TRUE(saved.HasLine("Adapter BIOS            : Enabled"));
  EXPECT_EQ(StoredVariable(0, kDisableBios), 0U);
}

TEST_F(BootMenus, AbandonedChangesAreNotWrittenLater) {
  RunBoot("2,1,2,3,1,0,0,2,2,1,1,1,9,,99");
  EXPECT_EQ(StoredBootSlot(0, 0), kDiskName + "/0");
  EXPECT_EQ(StoredVariable(0, kForceWorldLogin), 0U);

  ForgetDeviceCalls();
  for (const char* script : {"2,1,2,3,1", "2,2,2,2,1,1", "2,3,2,1,1,2,1,1,1"}) {
    EXPECT_EQ(RunBoot(script).result, VUMO_QUIT);
    EXPECT_THAT(g_ZDMBootDeviceList, IsEmpty());
    EXPECT_EQ(RetrieveValueFromUserNVRAMConfig("WL"), kNotGiven);
    EXPECT_EQ(RetrieveValueFromUserNVRAMConfig("NE"), kNotGiven);
  }
  EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty());
}

TEST_F(BootMenus, MapAndClearAnFcpDrive) {
  EXPECT_EQ(MenuItems(RunBoot("1,2,2,99")).size(), 5U);
  const Outcome mapped = RunBoot("2,2,2,6,1,2,9,,99");
  EXPECT_TRUE(mapped.Says("Boot Cfg Type 5: " + kDisk + " TargetId 0 LunId 5")) << mapped;
  EXPECT_EQ(StoredBootSlot(0, 5), kDiskName + "/5");
  RunBoot("2,2,2,6,2,9,,99");
  EXPECT_EQ(StoredBootSlot(0, 5), kNoName + "/0");
}

TEST_F(BootMenus, AnNvmePickIsShownAtOnceAndKeepsItsAnswer) {
  const Outcome run = RunBoot("2,3,2,5,1,2,2,6,1,1,1,10,,0,1,,99");
  EXPECT_THAT(Screens(run).at(7), HasSubstr("Storage 3 NQN          : nqn.storage\n"
                                            "\tStorage 3 Controller ID: 1a\n"
                                            "\tStorage 3 Namespace ID : 10\n"));
  EXPECT_TRUE(run.Says("Boot device settings updated. Changes have been saved to HBA instance 0"));
  EXPECT_TRUE(run.HasLine("Storage 3               : Disabled")) << run;
  EXPECT_TRUE(run.HasLine("Storage 3 WWPN          : " + kNvmeName));
  EXPECT_TRUE(run.HasLine("Storage 4               : Enabled"));

  EXPECT_TRUE(RunBoot("2,3,2,5,2,10,,0,1,,99").HasLine("Storage 3 WWPN          : " + kNoName));
}

TEST(BootDriveMenus, RefuseAnEngine) {
  UseMachine("converged");
  for (const auto menu : {MENU_BuildBfsFCPDriveMappingMenu, MENU_BuildBfsNvmeDriveMappingMenu}) {
    const Outcome engine = RunMenuScript([&] { return menu(MenuEngine(4)); }, ",99");
    EXPECT_EQ(engine.result, VUMO_RETURN_TO_PREV_MENU);
    EXPECT_EQ(engine.out, "FCoE Engine port selected!\n\tPress <Enter> to continue: ");
  }
}

TEST(BootDriveMenus, RefuseATargetWithoutLuns) {
  UseMachine(R"({"targets": [{"wwnn": "50000000000000d1", "wwpn": "50000000000000d2", "luns": []}],
                 "cards": [{"device": "0x2532"}]})");
  ForgetDeviceCalls();
  const Outcome run = RunBoot("2,2,1,1,,5,,0,0,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_CURR_MENU);
  EXPECT_TRUE(run.Says("Selected Target is offine or unconfigured!\n\tPress <Enter> to continue: "))
      << run;
  EXPECT_TRUE(run.Says("Save configuration aborted (No changes)!\n"));
  EXPECT_THAT(g_ZDMBootDeviceList, IsEmpty());
  EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty());
}

// The disk's LUNs 0 and 5 each go unread in discovery when the adapter fails one of their
// probes: TEST UNIT READY (a pass-through), INQUIRY or READ CAPACITY.
constexpr const char* kLunProbeFaults[] = {
    "ZDSendScsiPassThruFC port=0 nth=2 status=0x20000070",
    "ZDSendScsiInquiryCmdFC port=0 nth=3 status=0x20000070",
    "ZDSendScsiReadCapacityCmdFC port=0 nth=1 status=0x20000070",
    "ZDSendScsiPassThruFC port=0 nth=5 status=0x20000070",
    "ZDSendScsiInquiryCmdFC port=0 nth=4 status=0x20000070",
    "ZDSendScsiReadCapacityCmdFC port=0 nth=2 status=0x20000070",
};

// Boot drive 1 in the BIOS mode and boot drive 5 in the UEFI mode, the disk chosen, then its
// second LUN if one were offered, then Save.
constexpr const char* kDiskPicked[] = {"1,2,2,2,1,2,5,,99", "2,2,2,6,1,2,9,,99"};

class BootDriveLists : public testing::TestWithParam<const char*> {};

TEST_P(BootDriveLists, ATargetWhoseLunsWentUnreadIsNotOffered) {
  UseBootMachine();
  // Boot drive 0 as it boots now, which the refusals leave as it is.
  ASSERT_EQ(RunHost("-e 0 " + kDisk + " 5 prim").result, 0);
  InjectFault(GetParam());
  StartMenus();
  const TargetRecord& disk = MenuPort(0).targets().front();
  ASSERT_TRUE(disk.luns.incomplete());
  ASSERT_EQ(disk.luns.size(), 1U);
  for (const char* script : kDiskPicked) {
    ForgetDeviceCalls();
    const Outcome run = RunBoot(script);
    EXPECT_TRUE(
        run.Says("Unable to read every LUN of Target 50:00:00:00:00:00:00:d2 (HBA 0)!\n"
                 "\tPress <Enter> to continue: "))
        << script << run;
    EXPECT_FALSE(run.Says(":\tLUN: ")) << script;  // an item of the LUN list
    EXPECT_FALSE(run.Says("Boot Cfg Type")) << script;
    EXPECT_TRUE(run.Says("Save configuration aborted (No changes)!")) << script;
    EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty()) << script;
    EXPECT_EQ(StoredBootSlot(0, 0), kDiskName + "/5");
    EXPECT_EQ(StoredBootSlot(0, 1), kNoName + "/0");
    EXPECT_EQ(StoredBootSlot(0, 5), kNoName + "/0");
  }
}

INSTANTIATE_TEST_SUITE_P(EachLunProbe, BootDriveLists, testing::ValuesIn(kLunProbeFaults));

// Boot drive 1 in the BIOS mode and boot drive 5 in the UEFI mode, Enter, then Save: each pick is
// refused with `words`, nothing is written, and the slots keep the drive stored before.
void ExpectBothPicksRefused(const std::string& words) {
  for (const char* script : {"1,2,2,2,,5,,99", "2,2,2,6,,9,,99"}) {
    ForgetDeviceCalls();
    const Outcome run = RunBoot(script);
    EXPECT_TRUE(run.Says(words + "\n\tPress <Enter> to continue: ")) << script << run;
    EXPECT_FALSE(run.Says("Drive 1 WWPN")) << script;  // the target list
    EXPECT_FALSE(run.Says("Drive 5 WWPN")) << script;
    EXPECT_TRUE(run.Says("Save configuration aborted (No changes)!")) << script;
    EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty()) << script;
  }
  EXPECT_EQ(StoredBootSlot(0, 0), kDiskName + "/5");
  EXPECT_EQ(StoredBootSlot(0, 5), kNoName + "/0");
}

// An offline target is a state of the SAN: it is not offered but named in its state above the
// list, and refuses no pick of another.
TEST(BootDriveMenus, AnOfflineTargetRefusesNoPickOfAnother) {
  UseMachine(R"({
    "targets": [
      {"wwnn": "50000000000000c1", "wwpn": "50000000000000c2",
       "luns": [{"id": 0, "ready_status": "0x20000075"}]},
      {"wwnn": "50000000000000d1", "wwpn": "50000000000000d2", "luns": [{"id": 0}, {"id": 5}]}],
    "cards": [{"device": "0x2281", "ports": 2}]})");
  StartMenus();
  ASSERT_FALSE(MenuPort(0).targets().front().online());
  for (const char* script : kDiskPicked) {
    const Outcome run = RunBoot(script);
    EXPECT_FALSE(run.Says("Unable to")) << script << run;
    EXPECT_FALSE(run.Says("WWPN: 50:00:00:00:00:00:00:c2")) << script << run;
    EXPECT_TRUE(run.Says("=\n\nTarget 50:00:00:00:00:00:00:c2 is offline.\n\n    1:\tFCP Disk"))
        << script << run;
    EXPECT_TRUE(run.Says("Changes have been saved to HBA")) << script << run;
  }
  EXPECT_EQ(StoredBootSlot(0, 1), kDiskName + "/5");
  EXPECT_EQ(StoredBootSlot(0, 5), kDiskName + "/5");
}

TEST_F(BootMenus, ATargetListThatWentUnreadIsNotOffered) {
  ASSERT_EQ(RunHost("-e 0 " + kDisk + " 5 prim").result, 0);
  StartMenus();
  // As discovery leaves it when a target could not be read.
  MenuPort(0).targets().MarkIncomplete();
  ExpectBothPicksRefused("Unable to query adapter information (HBA 0)!");
}

// The NVMe storage list too: no storage entry is picked from a target list that went unread.
TEST_F(BootMenus, AnNvmeTargetListThatWentUnreadIsNotOffered) {
  ASSERT_EQ(RunHost(kNvmeDrive).result, 0);
  StartMenus();
  MenuPort(0).targets().MarkIncomplete();
  ForgetDeviceCalls();
  const Outcome run = RunBoot("2,3,2,5,,10,,99");
  EXPECT_TRUE(
      run.Says("Unable to query adapter information (HBA 0)!\n\tPress <Enter> to continue: "))
      << run;
  EXPECT_FALSE(run.Says("Storage 3 WWPN         : " + kNvmeName)) << run;  // the target list
  EXPECT_FALSE(run.Says("Changes have been saved")) << run;
  EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty());
  const Outcome view = RunHost("-e 0 view --nvme");
  EXPECT_TRUE(view.HasLine("Storage 0 Namespace ID  : 1")) << view;
  EXPECT_TRUE(view.HasLine("Storage 3 WWPN          : " + kNoName)) << view;
}

TEST_F(BootMenus, FailuresAreTold) {
  StartMenus();
  const struct {
    const char* fault;
    const char* script;
  } cases[] = {
      {"ZDGetNVRam", "1,1,2,,98"},          {"ZDGetNVRam", "1,2,2,,98"},
      {"ZDGetNVRam", "2,3,2,,98"},          {"ZDGetOptionRomEx", "2,3,2,,98"},
      {"ZDUpdateNVRam", "1,1,2,1,1,4,,98"}, {"ZDUpdateOptionRomEx2", "2,3,2,2,2,10,,98"},
  };
  for (const auto& [fault, script] : cases) {
    InjectFault(fault);
    const Outcome run = RunBoot(script);
    EXPECT_TRUE(run.Says(kNotSaved)) << fault << run;
    EXPECT_EQ(run.result, VUMO_RETURN_TO_MAIN_MENU) << fault;
  }
}

TEST_F(BootMenus, ASaveThatFailedIsTriedAgain) {
  StartMenus();
  // The BIOS switch, and then storage 0 cleared; each rule fails the first write of its own.
  const std::pair<const char*, const char*> cases[] = {
      {"ZDUpdateNVRam times=1", "1,1,2,1,1,4,,4,,99"},
      {"ZDUpdateNVRam port=0 times=1", "2,3,2,2,2,10,,10,,99"},
  };
  for (const auto& [fault, script] : cases) {
    InjectFault(fault);
    const Outcome run = RunBoot(script);
    EXPECT_TRUE(run.Says(kNotSaved)) << fault << run;
    EXPECT_FALSE(run.Says("(No changes)")) << fault;
    EXPECT_TRUE(run.Says("Changes have been saved to HBA")) << fault;
  }
  EXPECT_EQ(StoredVariable(0, kDisableBios), 0U);
}

// The regions that decide which NVMe boot drives a port of each card boots from, with their bytes.
struct NvmeDrivesInForce {
  uint32_t instance;
  std::vector<uint32_t> regions;

  std::vector<Bytes> Read() const {
    std::vector<Bytes> contents;
    for (const uint32_t region : regions) contents.push_back(ReadFlash(instance, region, kRegion));
    return contents;
  }
  static constexpr size_t kRegion = 0x10000;
};
// Zolt: the aux records that choose the copy, and the copy in use; the 0x2261 has one block.
const NvmeDrivesInForce kZoltDrives{
    0,
    {zdm::region::kAuxImageStatus, zdm::region::kAuxImageStatusSecondary,
     zdm::region::kNvmeParameters}};
const NvmeDrivesInForce kOneCopyDrives{2, {zdm::region::kNvmeBootParameters}};

// Storage 3 and 4 mapped and saved on the port, as the sweep types it.
constexpr char kTwoStoragesSaved[] = "2,3,2,5,1,2,2,6,1,1,1,10,,99";

TEST_F(BootMenus, AFailedNvmeSaveLeavesTheDrivesInForceAsTheyWere) {
  StartMenus();
  const struct {
    const char* fault;
    const NvmeDrivesInForce& drives;
    std::string said;
    bool writes;
  } cases[] = {
      // A port name that the new NVRAM image keeps cannot be read: nothing is written.
      {"ZDGetVariableValue port=0 variable=24 status=0x20000070", kZoltDrives, kNotSaved, false},
      {"ZDGetVariableValue port=2 variable=24 status=0x20000070", kOneCopyDrives,
       "Boot device settings failed. Changes has not been saved to HBA 2.\n", false},
      // The switches' image is refused after the drives were switched to: they are switched back.
      {"ZDUpdateNVRam port=0 status=0x20000070", kZoltDrives, kNotSaved, true},
      {"ZDUpdateNVRam port=0 times=1", kZoltDrives, kNotSaved, true},
      {"ZDUpdateNVRam port=2 status=0x20000070", kOneCopyDrives,
       "Boot device settings failed. Changes has not been saved to HBA 2.\n", true},
      // The mark of the switches' copy is refused, so that copy is never switched to.
      {"ZDUpdateOptionRomEx2 port=0 nth=4 status=0x20000070", kZoltDrives, kNotSaved, true},
  };
  for (const auto& [fault, drives, said, writes] : cases) {
    const std::vector<Bytes> before = drives.Read();
    ForgetDeviceCalls();
    InjectFault(fault);
    const Outcome run = RunBoot(kTwoStoragesSaved, drives.instance);
    InjectFault("");
    EXPECT_TRUE(run.Says("Please Enter Selection: " + said)) << fault << run;
    EXPECT_FALSE(run.Says("Changes have been saved")) << fault;
    EXPECT_EQ(drives.Read(), before) << fault;
    EXPECT_EQ(!DeviceCalls("ZDUpdate").empty(), writes) << fault;
  }
}

// Storage whose NVMe information could not be read is offered as NVMe storage with what only that
// information tells unknown, and a pick of it is refused; it is no FCP target.
TEST_F(BootMenus, StorageWhoseNvmeInformationWentUnreadIsNotPicked) {
  InjectFault(
      "ZDGetNVMeTargetInfo port=0 status=0x20000070; ZDGetPortDatabase port=0 status=0x20000070");
  StartMenus();
  ForgetDeviceCalls();
  const Outcome nvme = RunBoot("2,3,2,5,,1,,10,,99");
  const Outcome fcp = RunBoot("2,2,2,6,,9,,99");
  InjectFault("");
  EXPECT_THAT(nvme.out, HasSubstr("Storage 3 WWPN         : " + kNvmeName +
                                  "\n\t  Storage 3 NQN          : Unknown"
                                  "\n\t  Storage 3 Controller ID: Unknown"))
      << nvme;
  EXPECT_TRUE(nvme.Says("Unable to read every LUN of Target " + kNvmeName +
                        " (HBA 0)!\n\tPress <Enter> to continue: "))
      << nvme;
  EXPECT_FALSE(nvme.Says("Namespace ID: 1")) << nvme;
  EXPECT_TRUE(fcp.Says("Drive 5 WWPN: " + kDiskName)) << fcp;
  EXPECT_FALSE(fcp.Says("Drive 5 WWPN: " + kNvmeName)) << fcp;
  EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty());
}

TEST_F(BootMenus, StorageWhoseNvmeInformationCameLateOffersItsNamespaces) {
  // Discovery's first read of the storage's NVMe information fails, and its refresh reads it.
  InjectFault("ZDGetNVMeTargetInfo port=0 nth=1 status=0x20000070");
  StartMenus();
  InjectFault("");
  const Outcome run = RunBoot(kTwoStoragesSaved);
  EXPECT_THAT(Screens(run).at(5), HasSubstr("1:\tNamespace ID: 1 (Boot)\n"
                                            "    2:\tNamespace ID: 10 \n"));
  EXPECT_TRUE(run.Says("Boot device settings updated. Changes have been saved to HBA instance 0"));
  EXPECT_THAT(Screens(run).back(), HasSubstr("Storage 3 NQN          : nqn.storage\n"
                                             "\tStorage 3 Controller ID: 1a\n"
                                             "\tStorage 3 Namespace ID : 10\n"));
  EXPECT_THAT(Screens(run).back(), HasSubstr("Storage 4 Namespace ID : 1\n"));
}

}  // namespace
}  // namespace kavu::test
