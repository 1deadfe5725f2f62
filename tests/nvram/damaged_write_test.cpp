// A write that the adapter takes but holds damaged is a failed write: the image or region is read
// back, and a command that wrote it never says that its changes were saved.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include "nvram_test.h"
#include "support/boot.h"

namespace kavu::test {
namespace {

const std::string kBootNotSaved = "Boot device settings failed. Changes has not been saved toHBA 0";
const std::string kNotUpdated = "Unable to update HBA Parameters of this HBA 0!";

struct DamagedWrite {
  const char* machine;
  const char* fault;
  std::string line;
  int result;
  std::string text;
};

std::ostream& operator<<(std::ostream& stream, const DamagedWrite& write) {
  return stream << write.machine << ": " << write.line << " with " << write.fault;
}

const DamagedWrite kWrites[] = {
    {"lab", "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    {"lab", "ZDUpdateNVRam port=3 corrupt", "-n 3 CRVN", 82,
     "Failed to update HBA parameters of selected HBA 3!"},
    {"lab", "ZDUpdateNVRam port=0 corrupt", "-r 0 port0.dat", 82,
     "Failed to update HBA parameters of selected HBA 0!"},
    {"lab", "ZDUpdateNVRam port=0 corrupt", kFcpDrive, 82, kBootNotSaved},
    {"lab", "ZDUpdateNVRam port=0 corrupt", kNvmeDrive, 82, kBootNotSaved},
    {kLumaspan, "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    {"converged", "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    // The 256-byte images of the older chips carry a one-byte seal.
    {"legacy", "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    // The NVMe boot block lives in a flash region; the aux image status, whose records are read
    // back in either direction of a switch, makes the written copy the one in use.
    {"lab", "ZDUpdateOptionRomEx2 port=0 region=0x179 corrupt", kNvmeDrive, 82, kBootNotSaved},
    {"lab", "ZDUpdateOptionRomEx2 port=0 region=0x125 nth=2 corrupt", kNvmeDrive, 82,
     kBootNotSaved},
};

class Damaged : public testing::TestWithParam<DamagedWrite> {};

TEST_P(Damaged, WriteEndsAsAFailedUpdate) {
  const DamagedWrite& write = GetParam();
  UseMachine(write.machine);
  RunHost("-r 0 save port0.dat");
  InjectFault(write.fault);
  const Outcome run = RunHost(write.line);
  InjectFault("");
  EXPECT_EQ(run.result, write.result) << run;
  EXPECT_TRUE(run.Says(write.text)) << run;
  EXPECT_FALSE(run.Says("have been saved")) << run;
}

INSTANTIATE_TEST_SUITE_P(Writes, Damaged, testing::ValuesIn(kWrites));

// What the read-back takes for sound: the same line goes through once nothing is damaged.
TEST(DamagedWrite, NoneOnASmallImageStillCompletes) {
  UseMachine("legacy");
  ExpectRun("-n 0 LR 16", 0, "HBA Parameters update complete. Changes have been saved to HBA 0.");
  ExpectRun("-n 4 LR 16", 0, "HBA Parameters update complete. Changes have been saved to HBA 4.");
}

// The image that this run read is written back once over a damaged one: the old settings stay.
TEST(DamagedWrite, PutsBackTheImageReadBefore) {
  UseMachine("lab");
  RunHost("-r 0 save port0.dat");
  // The line, its result, and whether its message says what is in force.
  const std::tuple<std::string, int, bool> lines[] = {
      {"-n 0 LR 16", 82, true}, {kFcpDrive, 82, true},        {"-e 0 enable", 82, true},
      {kNvmeDrive, 82, false},  {"-r 0 port0.dat", 82, true}, {"-n 0 default", 63, false}};
  for (const auto& [line, result, says_so] : lines) {
    const Bytes before = StoredNvram(0);
    InjectFault("ZDUpdateNVRam port=0 nth=1 corrupt");
    ForgetDeviceCalls();
    const Outcome run = RunHost(line);
    InjectFault("");
    EXPECT_EQ(run.result, result) << line << "\n" << run;
    EXPECT_EQ(StoredNvram(0), before) << line;
    if (says_so) {
      EXPECT_TRUE(run.Says("! The previous contents have been written back and remain in force."))
          << line << "\n"
          << run;
    }
    EXPECT_EQ(CallsWith("ZDUpdateNVRam", "port=0"), 2U) << line;
  }
}

// The boot menu's "Save" says the same: LUN 5 of the first disk as the primary device.
TEST(DamagedWrite, TheBootMenuSaysThatTheOldSettingsAreBack) {
  UseMachine("lab");
  const Bytes before = StoredNvram(0);
  InjectFault("ZDUpdateNVRam port=0 nth=1 corrupt");
  const Outcome run = RunHost("", "1\n4\n1\n2\n2\n1\n1\n3\n5\n\n99\n");
  InjectFault("");
  EXPECT_TRUE(
      run.Says("Boot device settings failed. Changes has not been saved to HBA 0.\n"
               "The previous contents have been written back and remain in force."))
      << run;
  EXPECT_EQ(StoredNvram(0), before);
}

// A write that the adapter took but that could not be read back is neither saved nor unsaved.
TEST(DamagedWrite, UnreadableReadBackIsWrittenNotVerified) {
  UseMachine("lab");
  RunHost("-r 0 save port0.dat");
  const std::string parameters =
      "HBA Parameters were written to HBA 0 (MXE2872), but could not be verified!";
  const std::string boot =
      "Boot device settings were written to HBA 0 (MXE2872), but could not be verified!";
  // The reads that fail are the first after each write: of the NVRAM, or of the record of the
  // aux image status written last (the NVMe block's save reads both records before it writes).
  const struct {
    const char* fault;
    std::string line;
    std::string text;
  } cases[] = {
      {"ZDGetNVRam port=0 nth=3 status=0x20000070", "-r 0 port0.dat", parameters},
      {"ZDGetNVRam port=0 nth=3 status=0x20000070", "-pn 0 SN RFD2041K12345", parameters},
      {"ZDGetNVRam port=0 nth=4 status=0x20000070", kFcpDrive, boot},
      {"ZDGetNVRam port=0 nth=4 status=0x20000070", kNvmeDrive, boot},
      {"ZDGetOptionRomEx port=0 nth=11 status=0x20000070", "-e 0 " + kNvme + " 10 1 drive1 --nvme",
       boot},
      {"ZDGetNVRam port=0 nth=4 status=0x20000070", "-n 0 LR 16", parameters},
      {"ZDGetOptionRomEx port=0 nth=4 status=0x20000070", "-n 0 LR 17", parameters},
  };
  for (const auto& [fault, line, text] : cases) {
    InjectFault(fault);
    const Outcome run = RunHost(line);
    InjectFault("");
    EXPECT_EQ(run.result, 82) << line << " with " << fault << "\n" << run;
    EXPECT_TRUE(run.Says(text)) << line << " with " << fault << "\n" << run;
    EXPECT_FALSE(run.Says("saved")) << line << " with " << fault << "\n" << run;
  }
  // What docs/nvram.md and docs/boot.md say is then in force: the new settings.
  EXPECT_EQ(StoredVariable(0, zdm::variable::kLoginRetryCount), 17U);
  const Outcome view = RunHost("-e 0 view --nvme");
  EXPECT_EQ(LinesWith(view, kNvmeName).size(), 2U) << view;
}

// The NVMe drives are written before the switches in NVRAM: when these fail, the drives are put
// back, so that the old settings stay in force, or the message says what is in force.
TEST(NvmeBootChange, PutsBackTheDrivesWhenItsNvramFails) {
  UseMachine("lab");
  const std::string drive = kNvme + " 1 1 drive0 --nvme";
  // Instance 2 keeps its block in one region, instance 0 in two copies of which one is in use.
  constexpr uint32_t kOneCopyRegion = 0x21;
  constexpr size_t kSlotBytes = 0x1000;
  const Bytes one_copy = ReadFlash(2, kOneCopyRegion, kSlotBytes);
  const struct {
    const char* fault;
    uint32_t instance;
    std::string text;
    bool new_drive;
  } cases[] = {
      {"ZDUpdateNVRam port=0 status=0x20000070", 0, kBootNotSaved, false},
      {"ZDUpdateNVRam port=0 nth=1 corrupt", 0, kBootNotSaved, false},
      {"ZDUpdateNVRam port=2 status=0x20000070", 2,
       "Boot device settings failed. Changes has not been saved toHBA 2", false},
      {"ZDUpdateOptionRomEx2 port=2 region=0x21 nth=1 corrupt", 2,
       "Boot device settings failed. Changes has not been saved toHBA 2", false},
      // A record of the switch back, or the one copy's put-back, damaged or torn once, is written
      // again.
      {"ZDUpdateNVRam port=0 status=0x20000070; ZDUpdateOptionRomEx2 port=0 nth=4 corrupt", 0,
       "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)!\n", false},
      {"ZDUpdateNVRam port=0 status=0x20000070; ZDUpdateOptionRomEx2 port=0 nth=4 partial", 0,
       "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)!\n", false},
      {"ZDUpdateNVRam port=0 status=0x20000070; ZDUpdateOptionRomEx2 port=0 nth=5 corrupt", 0,
       "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)!\n", false},
      {"ZDUpdateNVRam port=2 status=0x20000070; ZDUpdateOptionRomEx2 port=2 region=0x21 nth=2 "
       "corrupt",
       2, "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)!\n", false},
      {"ZDUpdateNVRam port=2 status=0x20000070; ZDUpdateOptionRomEx2 port=2 region=0x21 nth=2 "
       "partial",
       2, "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)!\n", false},
      // The block was switched to, and the switch back fails too.
      {"ZDUpdateNVRam port=0 status=0x20000070; ZDUpdateOptionRomEx2 port=0 from=4", 0,
       "Boot device settings failed. HBA 0 (MXE2872) boots from the new NVMe drives, but its NVRAM "
       "keeps the old switches!",
       true},
  };
  for (const auto& [fault, instance, text, new_drive] : cases) {
    const Bytes nvram = StoredNvram(instance);
    const std::string line = "-e " + std::to_string(instance) + " " + drive;
    InjectFault(fault);
    const Outcome run = RunHost(line);
    InjectFault("");
    EXPECT_EQ(run.result, 82) << fault << "\n" << run;
    EXPECT_TRUE(run.Says(text)) << fault << "\n" << run;
    EXPECT_EQ(StoredNvram(instance), nvram) << fault;
    const Outcome view = RunHost("-e " + std::to_string(instance) + " view --nvme");
    EXPECT_EQ(view.Says(kNvmeName), new_drive) << fault << "\n" << view;
  }
  EXPECT_EQ(ReadFlash(2, kOneCopyRegion, kSlotBytes), one_copy);
}

// Runs the change of port `instance` to the NVMe drive with `fault`, from a fresh `machine`, in
// text and in XML: it fails with `said` as its words, the NVRAM as it was, and the drive booted
// from or not as `new_drive` has it.
void ExpectDrivesLeftAsSaid(const std::string& machine, uint32_t instance, const std::string& fault,
                            const std::string& said, bool new_drive) {
  const std::string port = "-e " + std::to_string(instance);
  for (const std::string form : {"", " -x"}) {
    SCOPED_TRACE(fault + form);
    std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
    UseMachine(machine);
    const Bytes nvram = StoredNvram(instance);
    InjectFault(fault);
    const Outcome run = RunHost(port + " " + kNvme + " 1 1 drive0 --nvme" + form);
    InjectFault("");
    EXPECT_EQ(run.result, 82) << run;
    if (form.empty()) {
      EXPECT_TRUE(run.HasLine(said)) << run;
    } else {
      EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/ErrorMsg)"), said) << run;
    }
    EXPECT_EQ(StoredNvram(instance), nvram);
    EXPECT_EQ(RunHost(port + " view --nvme").Says(kNvmeName), new_drive);
  }
}

// Drives that cannot be given back: the words say what the adapter then boots from, the new drives
// only when they hold whole. Port 0 switches back to its old copy, port 2 writes its one copy back.
TEST(NvmeBootChange, SaysWhatHoldsWhenTheDrivesCannotBePutBack) {
  const struct {
    uint32_t instance;
    const char* fault;
    std::string said;
    bool new_drive;
  } cases[] = {
      // The switch back marks the old copy, then cannot clear the new one's mark.
      {0, "ZDUpdateOptionRomEx2 port=0 from=5 corrupt",
       "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)! The previous "
       "settings remain in force.",
       false},
      {0, "ZDUpdateOptionRomEx2 port=0 from=4 corrupt",
       "Boot device settings failed. HBA 0 (MXE2872) boots from the new NVMe drives, but its NVRAM "
       "keeps the old switches! The new NVMe boot drives are in force. The secondary copy of NVMe "
       "Parameters is in force.",
       true},
      {2, "ZDUpdateOptionRomEx2 port=2 region=0x21 from=2 corrupt",
       "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)! The previous "
       "contents could not be written back: the adapter holds a damaged copy.",
       false},
      // Four reads before the write, and one after it.
      {2, "ZDGetOptionRomEx port=2 region=0x21 from=6 status=0x20000070",
       "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)! The previous "
       "contents were written back, but could not be read back to verify them.",
       false},
      {2, "ZDUpdateOptionRomEx2 port=2 region=0x21 from=2 status=0x20000070",
       "Boot device settings failed. HBA 2 (MXE2740) boots from the new NVMe drives, but its NVRAM "
       "keeps the old switches! The new NVMe boot drives are in force.",
       true},
  };
  for (const auto& [instance, fault, said, new_drive] : cases) {
    ExpectDrivesLeftAsSaid(
        "lab", instance, "ZDUpdateNVRam status=0x20000070; " + std::string(fault), said, new_drive);
  }
}

// The block's own write fails, in part or after it stored the whole, and its put-back is refused:
// the new drives hold, and the NVRAM's switches, never written, are the old ones.
TEST(NvmeBootChange, SaysTheNewDrivesBesideTheOldSwitchesWhenTheBlockCannotBePutBack) {
  for (const char* fault :
       {"ZDUpdateOptionRomEx2 nth=1 partial; ZDUpdateOptionRomEx2 from=2 status=0x20000070",
        "ZDUpdateOptionRomEx2 nth=1 status=0x20000070 after; ZDUpdateOptionRomEx2 from=2 "
        "status=0x20000070"}) {
    ExpectDrivesLeftAsSaid(
        "lab", 2, fault,
        "Boot device settings failed. HBA 2 (MXE2740) boots from the new NVMe drives, but its "
        "NVRAM keeps the old switches! The new NVMe boot drives are in force.",
        true);
    EXPECT_TRUE(RunHost("-e 2 view --nvme").HasLine("Adapter Driver          : Disabled"));
  }
}

// An NVRAM that is written back, beside drives that cannot be: the failure's own line says that the
// NVRAM keeps its old switches, and the words that follow name only the drives that hold and every
// copy in use. On a card whose secondary copies run, the new drives are switched to, the NVRAM's
// own switch of copies after them fails, and every later write is refused; on a Fenno the one
// region of the block cannot be given its bytes back.
TEST(NvmeBootChange, NamesTheDrivesAndCopiesLeftBesideTheOldNvram) {
  constexpr char kSecondaryCopies[] = R"({"cards": [{"device": "0x2281", "ports": 2, "flash": {
      "image_status": {"primary": {"active": false, "generation": 12},
                       "secondary": {"active": true, "generation": 20}},
      "aux_status": {"primary": {"active": false}, "secondary": {"active": true,
                     "components": 255}}}}]})";
  const std::string new_drives =
      "Boot device settings failed. HBA 0 (MXE2872) boots from the new NVMe drives, but its NVRAM "
      "keeps the old switches! The new NVMe boot drives are in force. ";
  const struct {
    const char* machine;
    uint32_t instance;
    const char* fault;
    std::string said;
    bool new_drive;
  } cases[] = {
      // The NVRAM's switch reads back damaged, and leaves its copies as they were.
      {kSecondaryCopies, 0,
       "ZDUpdateOptionRomEx2 port=0 nth=4 corrupt; ZDUpdateOptionRomEx2 port=0 from=5 "
       "status=0x20000070",
       new_drives + "The primary copy of NVMe Parameters is in force.", true},
      // It marks the primary record before it is refused, and every copy moves there.
      {kSecondaryCopies, 0,
       "ZDUpdateOptionRomEx2 port=0 nth=4 after status=0x20000070; ZDUpdateOptionRomEx2 port=0 "
       "from=5 status=0x20000070",
       new_drives +
           "The primary copies of FC Board Config, NVRAM/VPD, NPIV 0,1 and NPIV 2,3 are in force. "
           "The primary copy of NVMe Parameters is in force.",
       true},
      {"lab", 2,
       "ZDUpdateNVRam port=2 nth=1 corrupt; ZDUpdateOptionRomEx2 port=2 region=0x21 from=2 "
       "status=0x20000070",
       "Boot device settings failed. HBA 2 (MXE2740) boots from the new NVMe drives, but its NVRAM "
       "keeps the old switches! The new NVMe boot drives are in force.",
       true},
      {"lab", 2,
       "ZDUpdateNVRam port=2 nth=1 corrupt; ZDUpdateOptionRomEx2 port=2 region=0x21 from=2 corrupt",
       "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)! The previous "
       "contents could not be written back: the adapter holds a damaged copy.",
       false},
  };
  for (const auto& [machine, instance, fault, said, new_drive] : cases) {
    ExpectDrivesLeftAsSaid(machine, instance, fault, said, new_drive);
  }
}

}  // namespace
}  // namespace kavu::test
