/*
 * Drives the -e command, and in places the functions beneath it, on a configured test machine and
 * compares the result, the printed text or XML and what the adapter then holds. Most tests run a
 * line through ExpectRun and then read the NVRAM variables, boot slots or flash back, so that a
 * message of success is not taken on its own word. Commands within a test build on what the
 * earlier ones stored, so their order matters. Refusals are checked through the log of device
 * calls, and failures through injected faults, which stay in force until the next InjectFault.
 */
#include "support/boot.h"

#include "adapter/word_sums.h"
#include "frame/host_type.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/fcp_devices.h"
#include "nvram/boot/nvme_block.h"
#include "nvram/boot/set_commands.h"
#include "nvram/boot/settings.h"
#include "nvram_test.h"
#include "support/menu.h"
#include "support/xml.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

using namespace zdm::variable;
using namespace zdm::region;

// The stride of the ports' blocks in the NVMe region: port 3's block is found at byte 4096, so
// reading it takes two slots from the region's start.
constexpr size_t kSlot = 4096;
// A node name and then a port name, the order in which a request gives them, of storage that the
// tests use as unknown to discovery.
const std::string kAbsent = "50:00:00:00:00:00:00:f1 50:00:00:00:00:00:00:f2";
const std::string kRule(35, '-');
const std::string kDriveRule = "-------------------------    ------";

class Boot : public testing::Test {
  void SetUp() override { UseBootMachine(); }
};

// The call log is emptied first, or the writes of a command that prepared the test would count
// against this line. The prefix takes in both ZDUpdateNVRam and ZDUpdateOptionRomEx2; a
// ZDSetVariableValue call is not looked for.
void ExpectNoWrite(const std::string& line, int result, const std::string& text = "") {
  ForgetDeviceCalls();
  ExpectRun(line, result, text);
  EXPECT_TRUE(DeviceCalls("ZDUpdate").empty()) << line;
}

// The piece of a text report that shows one slot. The caller pads the LUN to its column of four,
// as in "   5".
std::string Drive(int slot, const std::string& name, const std::string& lun) {
  return "Drive " + std::to_string(slot) + " WWPN                 LUN\n" + kDriveRule + "\n" +
         name + "     " + lun + "\n";
}

// Gives each slot a name and LUN of its own, so that a write to the wrong slot shows. Slot 3 is
// sent as 5300000000000003 with LUN 13 and must read back as 53:00:00:00:00:00:00:03/13.
TEST_F(Boot, SettingOrClearingASlotChangesNoOther) {
  for (size_t slot = 0; slot < 8; ++slot) {
    const std::string n = std::to_string(slot);
    ExpectRun("-e 0 5000000000000001 5" + n + "0000000000000" + n + " 1" + n + " drive" + n, 0,
              "Boot device settings have been saved to HBA 0 (MXE2872).");
  }
  // The words for a slot are taken in either case, and ALT5 means the same slot as drive5.
  ExpectRun("-e 0 disable ALT5", 0);
  for (size_t slot = 0; slot < 8; ++slot) {
    const std::string n = std::to_string(slot);
    EXPECT_EQ(StoredBootSlot(0, slot),
              slot == 5 ? kNoName + "/0" : "5" + n + ":00:00:00:00:00:00:0" + n + "/1" + n);
    // The neighbouring port must stay empty: the commands named port 0 alone.
    EXPECT_EQ(StoredBootSlot(1, slot), kNoName + "/0");
  }
  // Clearing all slots also turns the switches off, which the two variables after the loop show.
  ExpectRun("-e 0 disable all", 0);
  for (size_t slot = 0; slot < 8; ++slot) EXPECT_EQ(StoredBootSlot(0, slot), kNoName + "/0");
  EXPECT_EQ(StoredVariable(0, kDisableBios), 1U);
  EXPECT_EQ(StoredVariable(0, kEnableSelectableBoot), 0U);
}

TEST_F(Boot, SwitchesFollowTheWordsAndTheMode) {
  // The rows run in order on port 2 with nothing reset between them, so a row shows its own change
  // on top of the row before. "disable EnableBIOS FB" turns 0101111 into 1101101: variable 58 goes
  // to 1 and 131 to 0, and the rest stay. A row added in the middle can change what the later rows
  // expect.
  const struct {
    std::string words;
    std::string stored;  // a digit each for 58, 60, 92, 95, 96, 131 and 148
  } steps[] = {
      {"disable all --uefi", "1000000"},
      {"enable", "0100000"},
      {"enable --uefi", "0100001"},
      {"enable WL EnableSelectiveLunLogin fb --uefi", "0101111"},
      {"disable EnableBIOS FB", "1101101"},
      {"disable NE --nvme", "1101100"},
      {kDisk + " 5 prim --uefi", "0111000"},
      {"disable", "1011000"},
      {kDisk + " 0", "1011000"},
      {"0 0 0", "0111000"},
  };
  for (const auto& [words, expected] : steps) {
    ExpectRun("-e 2 " + words, 0);
    std::string stored;
    for (const uint32_t variable : {58, 60, 92, 95, 96, 131, 148}) {
      stored += std::to_string(StoredVariable(2, variable));
    }
    EXPECT_EQ(stored, expected) << words;
  }
  // The last row, "0 0 0", names no device: it leaves the first slot empty but turns the switches
  // on. Asking for it again finds nothing to change, which ends with 0 and no write.
  EXPECT_EQ(StoredBootSlot(2, 0), kNoName + "/0");
  ExpectNoWrite("-e 2 0 0 0", 0, "Current HBA already configured with BIOS boot default (HBA 2).");
}

TEST_F(Boot, RefusalsWriteNothing) {
  // These two devices must be stored before the table runs, because two of its rows ask for them
  // again. The repeat ends with 0 for the FCP disk but with 97 for the NVMe drive, where alt3 is
  // another word for drive3.
  ExpectRun("-e 0 " + kDisk + " 5 prim", 0);
  ExpectRun("-e 0 " + kNvme + " 1 1 drive3 --nvme", 0);
  const struct {
    std::string words;
    int result;
    std::string text;
  } cases[] = {
      {"0 " + kDisk + " 6 alt2", 118, "Configuration aborted. Invalid LUN number!"},
      {"0 " + kNvme + " 1 alt1", 321, "Configuring BFS for NVMe over Fabric is not supported!"},
      {"0 " + kDisk + " 5 prim", 0, "already configured as a boot device of HBA 0"},
      {"0 " + kNvme + " 1 1 alt3 --nvme", 97, "already configured as a boot device of HBA 0"},
      {"0 " + kNvme + " 1 1 prim " + kNvme + " 2 1 alt1 --nvme", 95, "not been saved toHBA 0"},
      {"4 " + kNvme + " 1 1 prim --nvme", 121, ""},
      {"9 enable", 8, "Adapter not found!"},
      {"0 0 0 0 --uefi", 134, ""},
      {"0", 134, "Option requires additional input(s)!"},
      {"0 enable ES SL", 134, "Unsupported command line option 'SL'!"},
      {"0 disable NE --uefi", 134, "Unsupported command line option 'NE'!"},
      {"0 " + kDisk + " 5 alt8", 134, "Maximum number of boot devices can be configured is 4!"},
      {"0 " + kDisk + " five", 134, "Invalid number!"},
      {"0 zz " + kDiskName + " 5", 134, "Invalid World Wide Node Name!"},
      {"0 " + kNvme + " 1 1 --nvme", 134, "Option requires additional input(s)!"},
      {"0 " + kNvme + " 1 2 prim --nvme", 134, "Invalid NVMe storage enable flags!"},
      {"0 " + kNvme + " 1 256 prim --nvme", 134, "Invalid NVMe storage enable flags!"},
      {"0 " + kNvme + " 1 n 0x10000 1 prim --nvme", 134, "Invalid NVMe storage controller ID!"},
      {"0 " + kNvme + " x 1 prim --nvme", 134, "Invalid NVMe namespace ID!"},
      {"0 " + kNvme + " 1 n g 1 prim --nvme", 134, "Invalid NVMe storage controller ID!"},
      {"0 0 0 1 " + std::string(257, 'n') + " 1 1 prim --nvme", 134, "Invalid NVMe storage NQN!"},
  };
  // The first word of a row is the port, so port 9 tests an absent adapter. A line with two NVMe
  // drives for different slots is refused whole: neither of them may be written.
  for (const auto& [words, result, text] : cases) ExpectNoWrite("-e " + words, result, text);
  // These forms are refused by the result alone. The messages of the other refusals end in an
  // exclamation mark, so its absence stands for no message.
  for (const char* line : {"-e", "-e all enable", "-e 0 view more"}) {
    const Outcome silent = RunHost(line);
    EXPECT_EQ(silent.result, 134);
    EXPECT_FALSE(silent.Says("!")) << silent;
  }
}

// A drive that discovery could not read whole is refused as unread (9), never as an invalid LUN or
// namespace, nor taken as FCP storage: the LUN may be there, and storage whose NVMe information is
// unread has no NQN or controller id to store. The NVMe writer words every refusal alike.
TEST_F(Boot, ADriveThatCouldNotBeReadIsRefusedAsUnread) {
  const std::string kDiskUnread = "Unable to read every LUN of Target " + kDiskName + " (HBA 0)!";
  const std::string kNvmeUnread = "Boot device settings failed. Changes has not been saved toHBA 0";
  // Both calls have to fail at once, joined by the semicolon, for the storage's NVMe information
  // to count as unread.
  const std::string kNvmeUnreadFaults =
      "ZDGetNVMeTargetInfo status=0x20000070; ZDGetPortDatabase status=0x20000070";
  const struct {
    std::string fault, line, words;
  } cases[] = {
      // The disk's LUN 5, whose TEST UNIT READY the adapter fails.
      {"ZDSendScsiPassThruFC port=0 nth=5 status=0x20000070", "-e 0 " + kDisk + " 5 prim",
       kDiskUnread},
      {"ZDSendScsiPassThruFC port=0 nth=5 status=0x20000070", "-e 0 " + kDisk + " 5 prim --uefi",
       kDiskUnread},
      // The storage's REPORT LUNS.
      {"ZDSendScsiReportLunsCmdFC port=0 nth=2 status=0x20000070", kNvmeDrive, kNvmeUnread},
      {kNvmeUnreadFaults, kNvmeDrive, kNvmeUnread},
      {kNvmeUnreadFaults, "-e 0 " + kNvme + " 1 prim",
       "Unable to read every LUN of Target " + kNvmeName + " (HBA 0)!"},
  };
  for (const auto& [fault, line, words] : cases) {
    InjectFault(fault);
    ExpectNoWrite(line, 9, words);
    // Cleared within the loop, so that one row's fault does not reach the next row or the read of
    // the slot after the loop.
    InjectFault("");
  }
  EXPECT_EQ(StoredBootSlot(0, 0), kNoName + "/0");
}

TEST_F(Boot, AFailedReadWritesNothing) {
  StartMenus();
  // Set only after the menus have started, so that the reads made while starting them succeed and
  // the commands themselves meet the failure.
  InjectFault("ZDGetNVRam");
  ForgetDeviceCalls();
  for (const auto command : {KAVU_SetAutoBootDevices, KAVU_SetAdapterBootDevices}) {
    const Outcome run = Capture([&] { return command(MenuEntry(0)); });
    EXPECT_EQ(run.result, 90);
    EXPECT_EQ(run.out, "Unable to retrieve HBA parameters of HBA 0 (MXE2872)!\n");
  }
  // This one is held to its words and to the absence of writes; its result is not compared.
  const Outcome enable = Capture([] { return SetSelectableBootOption(MenuPort(0)); });
  EXPECT_EQ(enable.out, "Unable to retrieve HBA parameters of HBA 0 (MXE2872)!\n");
  EXPECT_TRUE(DeviceCalls("ZDUpdate").empty());
}

// Without the records that say which copy of the NVMe block is in use, neither copy is taken for
// the drives: the other one may be the copy the adapter boots from.
TEST_F(Boot, NvmeDrivesAreNotTakenFromAGuessedCopy) {
  InjectFault(
      "ZDGetActiveRegions status=0x20000070; ZDGetOptionRomEx region=0x125 status=0x20000070");
  const std::string unread = "Unable to retrieve HBA parameters of HBA 0 (MXE2872)!\n";
  ExpectNoWrite(kNvmeDrive, 36, unread);
  const Outcome view = RunHost("-e 0 view --nvme");
  EXPECT_EQ(view.result, 36);
  // Matching the end of the output proves that no drive is listed after the message, as would
  // happen if a copy had been guessed.
  EXPECT_TRUE(view.out.ends_with(kRule + "\n" + unread)) << view;
}

// A script learns of a failed write from the result and the document, never from the device's
// own status.
TEST_F(Boot, AFailedWriteIsSaidWithTheNvramResult) {
  const std::string not_saved =
      "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)!";
  const struct {
    const char* fault;
    std::string line;
    int result;
    std::string text;
  } cases[] = {
      {"ZDUpdateNVRam", "-e 0 5000000000000001 5000000000000000 10 drive0", 82, not_saved},
      {"ZDUpdateNVRam", "-e 0 enable", 82, not_saved},
      {"ZDUpdateNVRam", "-e 0 disable", 82, not_saved},
      {"ZDUpdateNVRam", "-e 0 disable all", 82, not_saved},
      {"ZDSetVariableValue", "-e 0 enable", 82, not_saved},
      {"ZDGetNVRam", "-e 0 disable all", 90,
       "Unable to retrieve HBA parameters of HBA 0 (MXE2872)!"},
      {"ZDUpdateOptionRomEx2 partial", "-e 0 disable all --nvme", 82, not_saved},
      {"ZDUpdateNVRam", "-n 4 CRVN", 82, "Failed to update HBA parameters of selected HBA 4!"},
  };
  for (const auto& [fault, line, result, text] : cases) {
    // One fault serves both the text run and the XML run of a row. As the first run fails, the
    // second starts from the old settings and must fail alike.
    InjectFault(fault);
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line << run;
    EXPECT_TRUE(run.HasLine(text)) << line;
    const Outcome xml = RunHost(line + " -x");
    EXPECT_EQ(xml.result, result) << line;
    // The document says just 1 for a failure, while the command's own result tells the kinds
    // apart, such as 82 for a failed write and 90 for a failed read. The spaces are part of the
    // element's text.
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ") << line << xml;
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + text + " ") << line;
  }
}

// The disk has LUN 5 but no LUN 6, so the first request is sound and the second is not. A check
// that stopped after the first entry would return 0 instead of 118.
TEST_F(Boot, EveryRequestOfAListIsChecked) {
  HBAParamsRecord record;
  const Wwn disk = {0x50, 0, 0, 0, 0, 0, 0, 0xd2};
  const BootDeviceEntry list[] = {{.portName = disk, .lun = 5},
                                  {.portName = disk, .lun = 6, .bootEntry = 1}};
  EXPECT_EQ(UpdateBootDeviceEntryList(MenuPort(0), record, list).result, 118);
}

TEST_F(Boot, SaysWhenARebootIsNeeded) {
  // The status that the machine gives on reload decides whether the message asks for a reboot; the
  // save itself still ends with 0.
  ChangeMachine(R"({"reload_status": "0x20000100"})");
  ExpectRun("-e 4 enable", 0, "have been saved toHBA 4 (MXE2560) and require a reboot.");
  ExpectRun("-e 4 disable -x", 0, "<Reboot> 1 </Reboot>");
}

TEST_F(Boot, TextReportsListTheDrivesOfTheMode) {
  const std::string empty = "   0";
  ExpectRun("-e 2 view", 0, kRule + "\n" + Drive(0, kNoName, empty) + kDriveRule + "\nDrive 1");
  ExpectRun("-e 2 " + kDisk + " 5 prim", 0);
  const Outcome bios = RunHost("-e 2 view");
  // The match runs to the end of the output, so it also proves that the BIOS report stops at drive
  // 3, whereas the UEFI report below goes on to drive 7.
  EXPECT_TRUE(bios.out.ends_with(
      "Boot Settings:\n" + kRule +
      "\nAdapter BIOS            : Enabled\nSelectable Boot         : Enabled\n"
      "Fabric Assigned Boot LUN: Disabled\n" +
      kRule + "\n" + Drive(0, kDiskName, "   5") + kRule + "\n" + Drive(1, kNoName, empty) + kRule +
      "\n" + Drive(2, kNoName, empty) + kRule + "\n" + Drive(3, kNoName, empty)))
      << bios;
  ExpectRun("-e 2 info --uefi", 0,
            "World Login             : Disabled\nAdapter Driver          : E");
  ExpectRun("-e 2 info --uefi", 0, Drive(7, kNoName, empty));
  EXPECT_FALSE(RunHost("-e 4 info --uefi").Says("Drive 4"));
  // A port that does not support the mode is named in the report but does not fail it: the result
  // stays 0.
  ExpectRun("-e all view --uefi", 0, "Operation not supported or disabled with current HBA 4");
  ExpectRun("-e 4 view --nvme", 0, "NVMe devices is not supported with current HBA 4 (MXE2560)!");
}

TEST_F(Boot, XmlReports) {
  ExpectRun("-e 0 " + kDisk + " 5 prim", 0);
  // LUN 0 is a real LUN here. The slot counts as used because of its name, so the -x2 report has
  // to show it.
  ExpectRun("-e 0 " + kDisk + " 0 alt3", 0);
  const std::string name = "WWPN=\"" + kDiskName + "\" LUNID=";
  ExpectRun("-e 0 view -x", 0,
            "\t\t<BootParam EnableSelectableBoot=\"1\" />\n"
            "\t\t<BootDevice TargetWWNN=\"50:00:00:00:00:00:00:d1\" Target" +
                name + "\"5\" />\n\t</HBA>\n</Corvane>");
  ExpectRun("-e 0 view -x2", 0, "<Alt3BootDevice Target" + name + "\"0\"  />\n</BootDeviceInfo>");
  // The UEFI report shows the same stored slot that the BIOS report showed, as Drive0.
  ExpectRun("-e 0 view --uefi -x", 0,
            "\t<UEFIBootDriveMapping>\n\t\t<Drive0 " + name + "\"5\"  />");
  ExpectRun("-e all view -x2", 0, "\t</HBA>\n    <Status> 0 </Status>");
  ExpectRun("-e 4 view --nvme -x", 0,
            "LUNID=\"Unsupported\" />\n</BootDevice>\n\t</HBA>\n    <Status> 0 </Status>\n"
            "    <ErrorMsg> Boot from SAN settings with NVMe");
}

TEST(BootPorts, VirtualAndUnsupportedPortsAreLeftOut) {
  // The card with ssdid 7 is instance 1 and the first card's virtual port comes after it as
  // instance 2. "-e all" passes over both with a remark and ends with 0; naming either one
  // directly is an error.
  UseMachine(R"({"cards": [{"device": "0x2532", "vports": 1}, {"device": "0x2532", "ssdid": 7}]})");
  ExpectRun("-e all view", 0, "Ignored virtual HBA (");
  ExpectRun("-e all view", 0, "Unsupported HBA 1 (");
  ExpectRun("-e 1 view", 7, "configuration is unsupported with current HBA (Instance 1)!");
  ExpectNoWrite("-e 1 disable prim", 7, "Unsupported HBA 1 (");
  ExpectNoWrite("-e 2 disable prim --nvme", 286, "Option is not available with virtual port HBA");
}

TEST_F(Boot, NvmeBlockIsCreatedInThePortsOwnSlot) {
  // Nothing is stored yet, which is a result of its own (88). The next command therefore has to
  // create the block, not change one.
  ExpectRun("-e 3 view --nvme", 88, "No boot configuration found on HBA 3 (MXE2740)!");
  ExpectRun("-e 3 " + kNvme + " 10 1 drive1 --nvme", 0, "have been saved to HBA 3 (MXE2740).");
  const Bytes region = ReadFlash(3, kNvmeBootParameters, 2 * kSlot);
  // The slot before port 3's must still be erased flash: creating a block may not touch a
  // neighbour's slot.
  EXPECT_TRUE(ByteView(region).Clip(0, kSlot).IsAll(0xFF));
  const ByteView block = ByteView(region).Clip(kSlot, 2560);
  // The text XNVM, then 2, then the length in little-endian order: 00 0a 00 00 is 0x0a00, or 2560,
  // the size of the block.
  EXPECT_EQ(HexText(block.Clip(0, 12)), "584e564d02000000000a0000");
  // Entry of drive1: port name, node name, namespace 10 as 0a000000, controller 0x1a as 1a00, then
  // the enabled flag 01. The bytes between are filled with ff. The 28 bytes end at 328, where the
  // storage's NQN begins.
  EXPECT_EQ(HexText(block.Clip(300, 28)),
            "50000000000000e250000000000000e10a0000001a00ffff01ffffff");
  EXPECT_EQ(block.Text(328), "nqn.storage");
  EXPECT_EQ(block.Text(2288), "nqn.host");
  // The host ID runs from 00 to 0f, so its last byte, 15, is also the last byte of the block.
  EXPECT_EQ(block.U8(2559), 15);
  uint32_t sum = 0;
  // The stored checksum is among the words added, so a sound block sums to zero once the 32-bit
  // sum wraps.
  for (size_t at = 0; at < block.size(); at += 4) sum += *block.U32(at);
  EXPECT_EQ(sum, 0U);

  ExpectRun("-e 3 view --nvme", 0,
            "FC NVME                 : Enabled\nHost NQN                : nqn.host\n"
            "Host ID                 : 000102030405060708090a0b0c0d0e0f\n");
  // XML gives the namespace in hexadecimal, a for 10, while the text report gives it in decimal.
  ExpectRun("-e 3 view --nvme -x", 0,
            "<Storage ID=\"1\" Enabled=\"1\" WWPN=\"" + kNvmeName +
                "\" WWNN=\"50:00:00:00:00:00:00:e1\"  NQN=\"nqn.storage\" ControllerID=\"1a\" "
                "NamespaceID=\"a\" />");
}

TEST_F(Boot, NvmeDrivesOfUnknownStorageAreStoredAsGiven) {
  // The longest NQN that is taken; one of 257 characters is among the refusals above.
  const std::string nqn(256, 'n');
  // Discovery cannot supply the NQN and controller, so the line carries them: namespace 7, the
  // NQN, controller 0x2b, enable flag 0 and then the slot.
  ExpectRun("-e 2 " + kAbsent + " 7 " + nqn + " 0x2b 0 alt7 --nvme", 0);
  ExpectRun("-e 2 view --nvme", 0, "Storage 7 Controller ID : 2b\nStorage 7 Namespace ID  : 7\n");
  ExpectRun("-e 2 view --nvme -x", 0, "NQN=\"" + nqn + "\" ControllerID");
  ExpectRun("-e 2 disable alt7 --nvme", 0);
  ExpectRun("-e 2 view --nvme", 0, "Storage 7 WWPN          : " + kNoName);
}

TEST_F(Boot, ZoltWritesTheInactiveCopyAndThenSwitches) {
  // Read before the change, to prove that the copy in use keeps its bytes while the new block goes
  // to the other one.
  const Bytes first = ReadFlash(0, kNvmeParameters, kSlot);
  ExpectRun("-e 0 " + kNvme + " 1 1 prim --nvme", 0);
  EXPECT_EQ(ReadFlash(0, kNvmeParameters, kSlot), first);
  EXPECT_TRUE(ByteView(ReadFlash(0, kNvmeParametersSecondary, kSlot)).Matches(0, "XNVM"));
  // Port 1's change goes back to the first copy. Port 0's slot must be carried along with it, or
  // port 0 would lose its drive at the switch; hence the two copies agree on that slot.
  ExpectRun("-e 1 " + kNvme + " 10 1 prim --nvme", 0);
  EXPECT_EQ(ReadFlash(0, kNvmeParameters, kSlot), ReadFlash(0, kNvmeParametersSecondary, kSlot));

  // The secondary copy is the inactive one again, so this tears the write of the block itself. The
  // command stops there, and the NVRAM is not touched.
  InjectFault("ZDUpdateOptionRomEx2 region=0x179 partial");
  ForgetDeviceCalls();
  ExpectRun("-e 0 disable all --nvme", 82, "Changes has not been saved toHBA 0");
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
  // Now the first write goes through and those after it fail, so the new copy is written but not
  // switched to. That has its own result, 204, and both ports still show their old drives.
  InjectFault("ZDUpdateOptionRomEx2 from=2");
  ExpectRun("-e 0 disable all --nvme", 204);
  ExpectRun("-e 0 view --nvme", 0, "Storage 0 Namespace ID  : 1\n");
  ExpectRun("-e 1 view --nvme", 0, "Storage 0 Namespace ID  : 10\n");
}

TEST_F(Boot, ARegionWithoutTheWholeSlotIsRefused) {
  // Port 3's slot ends at byte 8192. A region of 8000 bytes holds its start but not its end, and
  // that is enough to refuse.
  ChangeMachine(R"({"flash": {"regions": {"0x21": {"size": 8000}}}})");
  ExpectNoWrite("-e 3 " + kNvme + " 1 1 prim --nvme", 8);
}

TEST(NvmeBootBlock, IsValidOnlyWithASoundLengthAndSum) {
  const auto check = [](uint32_t length, uint8_t error = 0) {
    // The buffer is two slots long on purpose: the length 4100 would fit in it, so its refusal
    // shows that the limit is one slot and not the buffer.
    Bytes slot(2 * kSlot);
    const ByteWriter bytes(slot);
    bytes.PutText(0, 4, "XNVM");
    bytes.PutU32(8, length);
    CoreCalculateChecksum32(bytes, 12);
    // Changed after the checksum was made, so any value but 0 breaks the sum. Byte 20 lies within
    // the 2560 bytes that the failing case claims.
    slot[20] = error;
    return CheckNVMeBootParametersAndDriveMapping(slot);
  };
  for (const uint32_t length : {16, 2560, 4096}) EXPECT_EQ(check(length), 0) << length;
  for (const uint32_t length : {0U, 12U, 4100U, UINT32_MAX}) EXPECT_EQ(check(length), 88) << length;
  EXPECT_EQ(check(2560, 1), 88);
}

TEST(BootMode, UefiAndNvmeAddUpAndBiosReplacesThem) {
  // The mode is shared by the whole process, so this holds only if whatever ran before left it at
  // BIOS. The last step below puts it back.
  EXPECT_EQ(GetBfsConfigMode(), kBootModeBios);
  constexpr uint8_t kBoth = kBootModeUefi | kBootModeNvme;
  SetBfsConfigMode(kBootModeUefi);
  SetBfsConfigMode(kBootModeNvme);
  EXPECT_EQ(GetBfsConfigMode(), kBoth);
  SetBfsConfigMode(kBootModeBios | kBootModeUefi);  // no mode: changes nothing
  EXPECT_EQ(GetBfsConfigMode(), kBoth);
  SetBfsConfigMode(kBootModeBios);
  EXPECT_EQ(GetBfsConfigMode(), kBootModeBios);
}

TEST_F(Boot, ThePrimarySlotFormsLookAtTheFirstSlotAlone) {
  using enum BootChange;
  const Wwn node = {0x50, 0, 0, 0, 0, 0, 0, 0xd1};
  const Wwn disk = {0x50, 0, 0, 0, 0, 0, 0, 0xd2};
  // Both requests name slot 3, yet the comparison is with the first slot of the record. A search
  // through the named slot would not find the device that is configured there.
  const BootDeviceEntry clear{.bootEntry = 3};
  const BootDeviceEntry device{.nodeName = node, .portName = disk, .lun = 5, .bootEntry = 3};
  HBAParamsRecord empty;
  HBAParamsRecord selectable{.EnableSelectableBoot = 1};
  HBAParamsRecord configured{.BootTargetId = 2};
  configured.BootSlots[0] = {disk, 5};
  BootDeviceEntry moved = device;
  moved.targetId = 3;
  const struct {
    const HBAParamsRecord& record;
    const BootDeviceEntry& request;
    BootChange change;
  } cases[] = {
      {empty, clear, kRemove},        {empty, device, kRemove},       {selectable, clear, kAdd},
      {selectable, device, kReplace}, {configured, device, kReplace}, {configured, clear, kReplace},
  };
  // With selectable boot off and the first slot empty, even a request with a device counts as
  // kRemove. With it on, the same request is kReplace and one without names is kAdd.
  for (const auto& [record, request, change] : cases) {
    EXPECT_EQ(SearchBootDeviceEntries(record, request), change);
  }
  // The target ID takes part in the comparison: with the names and LUN equal, 2 against the
  // record's 2 is a repeat, and 3 is a replacement.
  BootDeviceEntry same = device;
  same.targetId = 2;
  EXPECT_EQ(SearchBootDeviceEntries(configured, same), kRepeat);
  EXPECT_EQ(SearchBootDeviceEntries(configured, moved), kReplace);

  // A request without a node name boots from what the BIOS finds, if selectable boot was on.
  HBAParamsRecord merged = selectable;
  const BootDeviceEntry any[] = {{.portName = disk, .lun = 7}};
  ASSERT_FALSE(UpdateBootDeviceEntries(MenuPort(0), merged, any).failed);
  EXPECT_EQ(merged.BootSlots[0].port_name, disk);
  // The port name is kept, but the LUN of 7 that was asked for becomes 0.
  EXPECT_EQ(merged.BootSlots[0].lun, 0);
  EXPECT_EQ(merged.BootSlots[3].port_name, Wwn{});
  EXPECT_EQ(merged.DisableBIOS, 0U);
  // The same request on a record with selectable boot off stores no name and ends with the BIOS
  // disabled.
  merged = empty;
  ASSERT_FALSE(UpdateBootDeviceEntries(MenuPort(0), merged, any).failed);
  EXPECT_EQ(merged.BootSlots[0].port_name, Wwn{});
  EXPECT_EQ(merged.DisableBIOS, 1U);
  EXPECT_EQ(merged.EnableSelectableBoot, 0U);

  const BootDeviceEntry devices[] = {moved, {.nodeName = node, .portName = disk, .lun = 6}};
  merged = empty;
  // The second device's LUN 6 fails the call, but the first device is already merged into the
  // record. A caller must look at the result before it stores the record.
  EXPECT_EQ(UpdateBootDeviceEntries(MenuPort(0), merged, devices).result, 118);
  EXPECT_EQ(merged.BootSlots[0].port_name, disk);
  EXPECT_EQ(merged.BootTargetId, 3);
  EXPECT_EQ(merged.EnableSelectableBoot, 1U);
}

TEST_F(Boot, AnEfiHostKeepsBothNamesOnTheOldChips) {
  DeviceRecord& port = MenuPort(5);
  // Set before the update, because the host type decides how the two names are stored.
  g_bIsIA64Host = true;
  HBAParamsRecord record;
  const BootDeviceEntry request[] = {{.nodeName = {1}, .portName = {2}, .lun = 3}};
  ASSERT_FALSE(UpdateBootDeviceEntryList(port, record, request).failed);
  ASSERT_EQ(SetBootDeviceInfo(port, record), 0);
  // The node name is held in kBootPortName and the port name in kEfiBootPortName. Reading must map
  // them back the same way, as the checks of the second record show.
  EXPECT_EQ(StoredVariable(5, kBootPortName), 1U);
  EXPECT_EQ(StoredVariable(5, kEfiBootPortName), 2U);
  EXPECT_EQ(StoredVariable(5, kEnableSelectiveLogin), 1U);
  HBAParamsRecord read;
  ASSERT_EQ(GetBootDeviceInfo(port, read), 0);
  EXPECT_EQ(read.BootNodeName, Wwn{1});
  EXPECT_EQ(read.BootSlots[0].port_name, Wwn{2});
}

TEST_F(Boot, AnyPortOfTheCardMakesItBootFromTheSan) {
  const auto boots = [](uint32_t instance) {
    return KAVU_IsConfigureToBootFromSAN(MenuEntry(instance), 0);
  };
  // Only port 1 gets a device, yet port 0 is the one asked about: the answer covers the ports of a
  // card together.
  ExpectRun("-e 1 " + kAbsent + " 0 alt3", 0);
  ExpectRun("-e 2 " + kAbsent + " 0 alt4", 0);
  // Port 2 keeps its device in slot 4, but with this switch off the device no longer counts. Port
  // 4 is the reverse: no device is named, and the switches alone make it count.
  ExpectRun("-e 2 disable ES", 0);
  ExpectRun("-e 4 0 0 0", 0);
  EXPECT_EQ(boots(0), 1);
  EXPECT_EQ(boots(2), 0);
  EXPECT_EQ(boots(4), 1);
  EXPECT_EQ(KAVU_IsConfigureToBootFromSAN(nullptr, 0), 0);
}

}  // namespace
}  // namespace kavu::test
