// What an NVRAM writer says is what the adapter then holds: a variable that could not be read stops
// the change before its first write, a failed switch to the written copy puts the image read
// before back, and a failure once the new image is in use says so.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "nvram_test.h"
#include "support/boot.h"
#include "support/sweep.h"
#include "zdm/flash.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

using namespace zdm::variable;

constexpr char kRestored[] = "The previous contents have been written back and remain in force.";
constexpr char kNewInForce[] =
    "The adapter holds the new settings nonetheless, and they are in force.";
constexpr char kDamageLeft[] =
    "The previous contents could not be written back: the adapter holds a damaged copy.";
const std::string kUnreadable0 = "Unable to retrieve HBA parameters of HBA 0 (MXE2872)!";
const std::string kNotUpdated0 = "Unable to update HBA Parameters of this HBA 0!";
const std::string kBootNotSaved0 =
    "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)!";

// Both copies of port 0's NVRAM on the Zolt card of lab, as its flash holds them.
Bytes BothCopies() {
  Bytes copies = ReadFlash(0, zdm::region::kNvram0, zdm::kNvramSize);
  const Bytes secondary = ReadFlash(0, zdm::region::kNvram0Secondary, zdm::kNvramSize);
  copies.insert(copies.end(), secondary.begin(), secondary.end());
  return copies;
}

uint32_t VariableIn(const Bytes& image, uint32_t variable) {
  return ZDGetVariableValue(OpenPort(0), image.data(), variable);
}

Outcome RunWithFault(const std::string& fault, const std::string& line,
                     const std::string& input = "") {
  InjectFault(fault);
  ForgetDeviceCalls();
  const Outcome run = RunHost(line, input);
  InjectFault("");
  return run;
}

// A failing document: status 1, and an ErrorMsg that is the console's message.
void ExpectXmlFailure(const Outcome& xml, int result, const std::string& text) {
  EXPECT_EQ(xml.result, result) << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/Status)"), " 1 ") << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"), " " + text + " ") << xml;
}

std::string Unreadable(uint32_t variable) {
  return "ZDGetVariableValue variable=" + std::to_string(variable) + " status=0x20000070";
}

struct UnreadRun {
  uint32_t variable;
  std::string line;
  int result;
  std::string text;
  uint32_t instance = 0;
};

std::ostream& operator<<(std::ostream& stream, const UnreadRun& run) {
  return stream << run.line << " with variable " << run.variable << " unread";
}

// Each writer that reads the port's NVRAM, with a variable that it reads failing: the variable
// written (-n), one that is kept from the saved copy (the port name), or the ids that choose its
// file.
const UnreadRun kLabRuns[] = {
    {kDisableBios, "-n 0 FR 1024", 81, kUnreadable0},
    {kEnableFcTape, "-n 0 FR 1024", 81, kUnreadable0},
    {kPortName, "-r 0 port0.dat", 81, kUnreadable0},
    {kSubsystemVendorId, "-r 2 port2.dat", 81,
     "Unable to retrieve HBA parameters of HBA 2 (MXE2740)!", 2},
    {kPortName + 3, "-r 3 port3.dat", 81, "Unable to retrieve HBA parameters of HBA 3 (MXE2560)!",
     3},
    {kSubsystemDeviceId, "-n 3 default", 81,
     "Unable to retrieve HBA parameters of HBA 3 (MXE2560)!", 3},
    {kPortName, "-n 3 default", 81, "Unable to retrieve HBA parameters of HBA 3 (MXE2560)!", 3},
    {kSubsystemVendorId, "-n 3 CRVN", 81, "Unable to retrieve HBA parameters of HBA 3 (MXE2560)!",
     3},
    {kPortName, "-pn 0 SN RFD2041K12345", 81, kUnreadable0},
    {kSubsystemDeviceId, "-pn 0 SN RFD2041K12345", 81, kUnreadable0},
    {kPortName, "-dport 0 --enable", 81, "Unable to read NVRAM of HBA 0 (MXE2872)!"},
    {kBootPortName, kFcpDrive, 90, kUnreadable0},
    // The ids that a board config table is held against.
    {kSubsystemVendorId, "-sp 0 table.dat", 81, "Unable to read NVRAM of HBA 0 (MXE2872)!"},
    {kSubsystemDeviceId, "-sp 0 table.dat", 81, "Unable to read NVRAM of HBA 0 (MXE2872)!"},
    {kDisableBios, kNvmeDrive, 90, kUnreadable0},
};

// Nothing is written, in text or XML, and the message says why.
void ExpectNothingWritten(const UnreadRun& run) {
  const Bytes before = StoredNvram(run.instance);
  const Outcome text = RunWithFault(Unreadable(run.variable), run.line);
  EXPECT_EQ(text.result, run.result) << run << "\n" << text;
  EXPECT_TRUE(text.HasLine(run.text)) << run << "\n" << text;
  EXPECT_EQ(DeviceCalls("ZDUpdate"), std::vector<std::string>()) << run;
  ExpectXmlFailure(RunWithFault(Unreadable(run.variable), run.line + " -x"), run.result, run.text);
  EXPECT_EQ(DeviceCalls("ZDUpdate"), std::vector<std::string>()) << run;
  EXPECT_EQ(StoredNvram(run.instance), before) << run;
}

TEST(UnreadVariable, StopsEveryWriterBeforeItsFirstWrite) {
  UseMachine("lab");
  for (const char* save : {"-r 0 save port0.dat", "-r 2 save port2.dat", "-r 3 save port3.dat"}) {
    ASSERT_EQ(RunHost(save).result, 0) << save;
  }
  ASSERT_EQ(RunHost("-sp 0 save table.dat").result, 0);
  const Bytes before = StoredNvram(0);
  for (const UnreadRun& run : kLabRuns) ExpectNothingWritten(run);
  // What the first case would have written: the BIOS that was off stays off.
  EXPECT_EQ(VariableIn(before, kDisableBios), 1U);
  EXPECT_EQ(StoredVariable(0, kDisableBios), 1U);
  EXPECT_EQ(StoredVariable(0, kEnableFcTape), 1U);
}

TEST(UnreadVariable, StopsTheOldChipsAndTheConvergedOnes) {
  UseMachine("legacy");
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  ExpectNothingWritten(
      {kPortName, "-r 0 port0.dat", 81, "Unable to retrieve HBA parameters of HBA 0 (MXA2342)!"});
  // The port name is kept from the saved copy: with it unread nothing is written over the bytes
  // that the user never named.
  UseMachine("converged");
  ExpectNothingWritten({kPortName + 7, "-cna 2 --fcf --set VlanID 1002 SE 1", 81,
                        "Unable to read NVRAM of HBA 2 (MXE8362)!", 2});
}

struct SwitchRun {
  const char* fault;
  std::string line;
  int result;
  std::string text;
};

std::ostream& operator<<(std::ostream& stream, const SwitchRun& run) {
  return stream << run.line << " with " << run.fault;
}

// The aux records make the written copy of a Zolt port's NVRAM the one in use. When any step of
// that switch fails, the image that the run read goes back into both copies.
const SwitchRun kSwitchRuns[] = {
    {"ZDUpdateOptionRomEx2 nth=1 status=0x20000070", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDUpdateOptionRomEx2 nth=2 status=0x20000070", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDUpdateOptionRomEx2 nth=1 partial", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDUpdateOptionRomEx2 nth=1 corrupt", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDUpdateOptionRomEx2 nth=2 corrupt", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDUpdateOptionRomEx2 nth=1 corrupt", kFcpDrive, 82, kBootNotSaved0},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", kFcpDrive, 82, kBootNotSaved0},
    // The NVMe block and its switch come first; the fourth write is the NVRAM's switch.
    {"ZDUpdateOptionRomEx2 nth=4 status=0x20000070", kNvmeDrive, 82, kBootNotSaved0},
    {"ZDUpdateOptionRomEx2 nth=1 status=0x20000070", "-r 0 port0.dat", 82,
     "Failed to update HBA parameters of selected HBA 0!"},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", "-r 0 port0.dat", 82,
     "Failed to update HBA parameters of selected HBA 0!"},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", "-pn 0 SN RFD2041K12345", 82,
     "Failed to program HBA parameters (HBA 0)!"},
    {"ZDUpdateOptionRomEx2 nth=1 corrupt", "-dport 0 --enable", 82,
     "Failed to update HBA parameters of selected HBA 0!"},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", "-dport 0 --enable", 82,
     "Failed to update HBA parameters of selected HBA 0!"},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", "-n 0 default", 63,
     "Unable to restore defaults settings on this HBA 0 (MXE2872)!"},
    {"ZDUpdateOptionRomEx2 nth=1 partial", "-n 0 default", 63,
     "Unable to restore defaults settings on this HBA 0 (MXE2872)!"},
    // A write of the image that the adapter refuses after storing it whole is put back too.
    {"ZDUpdateNVRam nth=1 after", "-n 0 FR 1024", 82, kNotUpdated0},
    {"ZDUpdateNVRam nth=1 after", kFcpDrive, 82, kBootNotSaved0},
    {"ZDUpdateNVRam nth=1 after", "-pn 0 SN RFD2041K12345", 82,
     "Failed to program HBA parameters (HBA 0)!"},
};

TEST(ZoltNvramSwitch, AFailedStepPutsTheImageReadBeforeIntoBothCopies) {
  UseMachine("lab");
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  const Bytes before = BothCopies();
  for (const SwitchRun& run : kSwitchRuns) {
    const Outcome text = RunWithFault(run.fault, run.line);
    EXPECT_EQ(text.result, run.result) << run << "\n" << text;
    EXPECT_TRUE(text.HasLine(run.text + " " + kRestored)) << run << "\n" << text;
    EXPECT_EQ(BothCopies(), before) << run;
    ExpectXmlFailure(RunWithFault(run.fault, run.line + " -x"), run.result,
                     run.text + " " + kRestored);
    EXPECT_EQ(BothCopies(), before) << run;
  }
  EXPECT_EQ(StoredVariable(0, kFrameSize), 2048U);
  const Outcome view = RunHost("-e 0 view");
  EXPECT_FALSE(view.Says("50:06:01:68:b0:00:00:01")) << view;
  const Outcome nvme = RunHost("-e 0 view --nvme");
  EXPECT_FALSE(nvme.Says(kNvmeName)) << nvme;
  // The switch works again once nothing fails, and the words say so.
  ExpectRun("-n 0 FR 1024", 0, "HBA Parameters update complete. Changes have been saved to HBA 0.");
  EXPECT_EQ(VariableIn(BothCopies(), kFrameSize), 1024U);
}

// A Zolt card whose secondary set and copies run.
constexpr char kZoltSecondary[] = R"({"cards": [{"device": "0x2281", "ports": 2, "flash": {
    "image_status": {"primary": {"active": false, "generation": 12},
                     "secondary": {"active": true, "generation": 20}},
    "aux_status": {"primary": {"active": false}, "secondary": {"active": true, "components": 255}}
    }}]})";

// The copy of each component of port 0 that the adapter uses: board config, NVRAM and VPD, the
// NPIV tables of ports 0 and 1, and of 2 and 3, and the NVMe parameters.
std::vector<uint8_t> ActiveCopies() {
  zdm::ActiveRegions active = {};
  if (ZDGetActiveRegions(OpenPort(0), 0, &active) != zdm::kOk) return {};
  return {active.ActiveBoardConfig, active.ActiveVpdNvram, active.ActiveNpivConfig01,
          active.ActiveNpivConfig23, active.ActiveNVMeParameters};
}

// Both aux records of port 0's card, which choose those copies.
Bytes AuxRecords() {
  constexpr size_t kRecord = 64;
  Bytes records = ReadFlash(0, zdm::region::kAuxImageStatus, kRecord);
  const Bytes secondary = ReadFlash(0, zdm::region::kAuxImageStatusSecondary, kRecord);
  records.insert(records.end(), secondary.begin(), secondary.end());
  return records;
}

// The second aux record takes the old mark away. When that fails, the first one, the switch, is
// written back too: two marks, or a mark beside a torn record, would choose no copy at all and
// move every component to its primary copy. Each copy then stays where it was, from either
// starting state.
TEST(ZoltNvramSwitch, AHalfDoneSwitchIsUndoneAndEveryCopyStaysWhereItWas) {
  const char* const faults[] = {
      "ZDUpdateOptionRomEx2 nth=2 status=0x20000070",
      "ZDUpdateOptionRomEx2 nth=2 partial",
      "ZDUpdateOptionRomEx2 nth=2 corrupt",
      "ZDGetFlashUpdateCapabilities nth=2 status=0x20000070",
  };
  for (const char* machine : {"lab", kZoltSecondary}) {
    UseMachine(machine);
    ASSERT_EQ(RunHost("-c 0").result, 0);
    const Bytes before = BothCopies();
    const Bytes records = AuxRecords();
    const std::vector<uint8_t> copies = ActiveCopies();
    ASSERT_EQ(copies.size(), 5U) << machine;
    for (const char* fault : faults) {
      for (const std::string line : {"-n 0 FR 1024", "-n 0 default"}) {
        const Outcome run = RunWithFault(fault, line);
        EXPECT_NE(run.result, 0) << line << " with " << fault << "\n" << run;
        EXPECT_TRUE(run.Says(kRestored)) << line << " with " << fault << "\n" << run;
        EXPECT_EQ(ActiveCopies(), copies) << line << " with " << fault;
        EXPECT_EQ(AuxRecords(), records) << line << " with " << fault;
        EXPECT_EQ(BothCopies(), before) << line << " with " << fault;
      }
    }
    const Outcome shown = RunHost("-c 0");
    EXPECT_TRUE(shown.HasLine("Frame Size                     : 2048")) << shown;
  }
}

// The switch marks the written copy's record, cannot clear the old mark, and cannot undo its own
// either: the other NVRAM/VPD copy is then in use. The image read before goes back into it, and
// the words name the copy that moved, as a flash update does. Each case starts afresh, since the
// run moves the copy.
struct MovedCopyRun {
  const char* machine;
  std::string line;
  std::string form;
  int result;
  std::string text;
  uint8_t moved_to;
  std::string named;
};

std::ostream& operator<<(std::ostream& stream, const MovedCopyRun& run) {
  return stream << run.line << run.form << " on " << run.machine;
}

std::vector<MovedCopyRun> MovedCopyRuns() {
  const struct {
    std::string line;
    int result;
    std::string text;
  } lines[] = {
      {"-n 0 FR 1024", 82, kNotUpdated0 + " " + kRestored},
      {"-n 0 default", 63,
       "Unable to restore defaults settings on this HBA 0 (MXE2872)! " + std::string(kRestored)},
      {kFcpDrive, 82, kBootNotSaved0 + " " + kRestored},
      {"-scm 0 --profile AC 2", -1,
       "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)! The "
       "previous profile remains in force."},
  };
  const struct {
    const char* machine;
    uint8_t moved_to;
    const char* named;
  } starts[] = {
      {"lab", zdm::kSecondaryActive, "The secondary copy of NVRAM/VPD is in force."},
      {kZoltSecondary, zdm::kPrimaryActive, "The primary copy of NVRAM/VPD is in force."},
  };
  std::vector<MovedCopyRun> runs;
  for (const auto& start : starts) {
    for (const auto& line : lines) {
      for (const char* form : {"", " -x"}) {
        runs.push_back(
            {start.machine, line.line, form, line.result, line.text, start.moved_to, start.named});
      }
    }
  }
  return runs;
}

class ZoltNvramSwitchMovingTheCopy : public testing::TestWithParam<MovedCopyRun> {};

INSTANTIATE_TEST_SUITE_P(Runs, ZoltNvramSwitchMovingTheCopy, testing::ValuesIn(MovedCopyRuns()));

TEST_P(ZoltNvramSwitchMovingTheCopy, NamesTheCopyInUseBesideThePreviousValues) {
  const MovedCopyRun& run = GetParam();
  UseMachine(run.machine);
  ASSERT_EQ(RunHost("-c 0").result, 0);
  const Bytes before = BothCopies();
  const Outcome done = RunWithFault(
      "ZDUpdateOptionRomEx2 port=0 nth=2 corrupt; "
      "ZDUpdateOptionRomEx2 port=0 from=3 status=0x20000070",
      run.line + run.form);
  if (run.form.empty()) {
    EXPECT_EQ(done.result, run.result) << done;
    EXPECT_TRUE(done.HasLine(run.text + " " + run.named)) << done;
  } else {
    ExpectXmlFailure(done, run.result, run.text + " " + run.named);
  }
  EXPECT_EQ(BothCopies(), before);
  const std::vector<uint8_t> copies = ActiveCopies();
  ASSERT_EQ(copies.size(), 5U);
  EXPECT_EQ(copies[1], run.moved_to);
  const Outcome info = RunHost("-mbiv 0 --info");
  EXPECT_TRUE(info.HasLine("Active NVRAM/VPD: " + std::to_string(run.moved_to))) << info;
  const Outcome shown = RunHost("-c 0");
  EXPECT_TRUE(shown.HasLine("Frame Size                     : 2048")) << shown;
}

// The NVMe boot block has two copies on Zolt, and its own switch of the aux records makes the
// written one the copy in use. When that switch fails, the records are put back, the drives that
// were set before stay the ones the adapter boots from, and the words say so. So they do when the
// copy written beside them reads back damaged, or cannot be read back: it is not switched to.
TEST(ZoltNvmeSwitch, AFailedSwitchSaysThatThePreviousDrivesHold) {
  const std::string kChange = "-e 0 " + kNvme + " 10 1 drive0 --nvme";
  const std::string kWords = kBootNotSaved0 + " The previous settings remain in force.";
  // Once the first drive is set, whose two switches (the block's, then the NVRAM's) each moved the
  // mark: the record that the next switch marks, and the copy of the block not in use.
  const struct {
    const char* machine;
    const char* marked;
    const char* idle;
  } machines[] = {{"lab", "0x126", "0x14e"}, {kZoltSecondary, "0x125", "0x179"}};
  for (const auto& [machine, marked, idle] : machines) {
    const std::pair<std::string, int> faults[] = {
        {"ZDUpdateOptionRomEx2 nth=2 status=0x20000070", 204},
        {"ZDUpdateOptionRomEx2 nth=2 partial", 204},
        {"ZDUpdateOptionRomEx2 nth=2 corrupt", 204},
        {"ZDUpdateOptionRomEx2 nth=3 status=0x20000070", 204},
        {std::string("ZDGetOptionRomEx region=") + marked + " nth=2 status=0x20000070", 204},
        {"ZDUpdateOptionRomEx2 nth=1 corrupt", 82},
        {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", 204},
        {std::string("ZDGetOptionRomEx region=") + idle + " nth=1 status=0x20000070", 204},
    };
    for (const auto& [fault, result] : faults) {
      for (const std::string form : {"", " -x"}) {
        SCOPED_TRACE(std::string(machine) + ": " + fault + form);
        std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
        UseMachine(machine);
        ASSERT_EQ(RunHost(kNvmeDrive).result, 0);
        const std::vector<uint8_t> copies = ActiveCopies();
        const Bytes records = AuxRecords();
        const Outcome run = RunWithFault(fault, kChange + form);
        if (form.empty()) {
          EXPECT_EQ(run.result, result) << run;
          EXPECT_TRUE(run.HasLine(kWords)) << run;
        } else {
          ExpectXmlFailure(run, result, kWords);
        }
        EXPECT_EQ(ActiveCopies(), copies);
        EXPECT_EQ(AuxRecords(), records);
        const Outcome view = RunHost("-e 0 view --nvme");
        EXPECT_TRUE(view.HasLine("Storage 0 Namespace ID  : 1")) << view;
      }
    }
  }
}

TEST(ZoltNvramSwitch, ALumaspanCardPutsItsImageBackToo) {
  UseMachine(kLumaspan);
  const Bytes before = BothCopies();
  const Outcome run = RunWithFault("ZDUpdateOptionRomEx2 nth=1 status=0x20000070", "-n 0 FR 1024");
  EXPECT_EQ(run.result, 82) << run;
  EXPECT_TRUE(run.HasLine(kNotUpdated0 + " " + kRestored)) << run;
  EXPECT_EQ(BothCopies(), before);
}

// A command over all ports says in its document what the adapter of a port that failed holds.
TEST(ZoltNvramSwitch, TheDocumentOfAllPortsSaysWhatTheFailedPortHolds) {
  UseMachine("lab");
  const Bytes before = BothCopies();
  const Outcome xml =
      RunWithFault("ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070", "-n all FR 1024 -x");
  ExpectXmlFailure(
      xml, 82, "Unable to update all HBA ports (3 out of 4)! " + kNotUpdated0 + " " + kRestored);
  EXPECT_EQ(BothCopies(), before);
  EXPECT_EQ(StoredVariable(2, kFrameSize), 1024U);
}

// The one status of a document over all ports names every port that failed, with what holds
// there, whether or not its adapter put anything back.
TEST(ZoltNvramSwitch, TheDocumentOfAllPortsNamesEveryPortThatFailed) {
  const struct {
    std::string faults;
    std::string message;
  } cases[] = {
      {"ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070; ZDUpdateNVRam port=3 "
       "status=0x20000070",
       "Unable to update all HBA ports (2 out of 4)! Unable to update HBA Parameters of this HBA "
       "0! The previous contents have been written back and remain in force. Unable to update "
       "HBA Parameters of this HBA 3!"},
      {"ZDUpdateNVRam port=3 status=0x20000070",
       "Unable to update all HBA ports (3 out of 4)! Unable to update HBA Parameters of this HBA "
       "3!"},
  };
  for (const auto& [faults, message] : cases) {
    UseMachine("lab");
    const Outcome xml = RunWithFault(faults, "-n all FR 1024 -x");
    ExpectXmlFailure(xml, 82, message);
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
    EXPECT_EQ(StoredVariable(3, kFrameSize), 2048U) << faults;
    EXPECT_EQ(StoredVariable(2, kFrameSize), 1024U) << faults;
  }
}

// The D-Port switch over the ports of a Zolt card, whose ports share the aux records: port 0's
// change stays in force, port 1's failure says what holds there, and in XML one document carries
// it with one status.
TEST(ZoltNvramSwitch, TheDPortSwitchOverAllPortsSaysWhatEachPortHolds) {
  constexpr char kTwoPortZolt[] = R"({"cards": [{"device": "0x2281", "ports": 2}]})";
  constexpr char kFault[] = "ZDUpdateOptionRomEx2 port=1 nth=1 status=0x20000070";
  for (const char* form : {"", " -x"}) {
    UseMachine(kTwoPortZolt);
    const Outcome run = RunWithFault(kFault, std::string("-dport 0 --enable --ports") + form);
    EXPECT_EQ(run.result, 82) << run;
    if (*form == '\0') {
      EXPECT_TRUE(run.HasLine("HBA Parameters update complete. Changes have been saved to HBA 0."))
          << run;
      EXPECT_TRUE(
          run.HasLine("Failed to update HBA parameters of selected HBA 1! The previous "
                      "contents have been written back and remain in force."))
          << run;
    } else {
      ExpectXmlFailure(run, 82,
                       "Unable to update config of all ports! Failed to update HBA parameters of "
                       "selected HBA 1! The previous contents have been written back and remain "
                       "in force.");
    }
    EXPECT_EQ(StoredVariable(0, kEnableDport), 1U) << form;
    EXPECT_EQ(StoredVariable(1, kEnableDport), 0U) << form;
  }
}

// Once the new image is in use, a failed reload leaves it there, and the words say so; what the
// adapter then shows is the new value, after the text run and after the XML run alike.
TEST(NvramReload, AFailureAfterTheStoreSaysThatTheNewSettingsHold) {
  UseMachine("lab");
  constexpr char kReloadFails[] = "ZDReloadNvramAndInitFw status=0x20000070";
  const struct {
    std::string line;
    std::string text;
    std::string shown_by;
    std::string shown;
  } runs[] = {
      {"-n 2 FR 1024", "Unable to update HBA Parameters of this HBA 2!", "-c 2",
       "Frame Size                     : 1024"},
      {"-n 0 FR 1024", kNotUpdated0, "-c 0", "Frame Size                     : 1024"},
      {"-e 2 50060160b0000001 50060168b0000001 5 prim",
       "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)!", "-e 2 view",
       "50:06:01:68:b0:00:00:01        5"},
  };
  for (const auto& [line, text, shown_by, shown] : runs) {
    const std::string restore = line.substr(3, 1) + " default";  // the instance
    for (const std::string form : {"", " -x"}) {
      ASSERT_EQ(RunHost("-n " + restore).result, 0) << restore;
      const Outcome run = RunWithFault(kReloadFails, line + form);
      if (form.empty()) {
        EXPECT_EQ(run.result, 82) << line << "\n" << run;
        EXPECT_TRUE(run.HasLine(text + " " + kNewInForce)) << line << "\n" << run;
      } else {
        ExpectXmlFailure(run, 82, text + " " + kNewInForce);
      }
      const Outcome after = RunHost(shown_by);
      EXPECT_TRUE(after.HasLine(shown)) << line << form << "\n" << after;
    }
  }
  EXPECT_EQ(VariableIn(BothCopies(), kFrameSize), 1024U);
}

// A change that leaves the image as it was: after a failed reload the settings that hold are the
// ones read before, and the words say so, not that new ones hold.
TEST(NvramReload, AFailureAfterAnUnchangedImageSaysThatThePreviousSettingsHold) {
  UseMachine("lab");
  const Bytes before = StoredNvram(3);
  ExpectRun("-n 3 CRVN", 0);
  ASSERT_EQ(StoredNvram(3), before);
  for (const std::string form : {"", " -x"}) {
    const Outcome run =
        RunWithFault("ZDReloadNvramAndInitFw status=0x20000070", "-n 3 CRVN" + form);
    const std::string said =
        "Failed to update HBA parameters of selected HBA 3! The previous settings remain in force.";
    if (form.empty()) {
      EXPECT_EQ(run.result, 82) << run;
      EXPECT_TRUE(run.HasLine(said)) << run;
    } else {
      ExpectXmlFailure(run, 82, said);
    }
    EXPECT_EQ(StoredNvram(3), before);
  }
  // On a chip with two copies the same image was switched to in the other copy, which is in use.
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  const Outcome two_copies =
      RunWithFault("ZDReloadNvramAndInitFw status=0x20000070", "-r 0 port0.dat");
  EXPECT_EQ(two_copies.result, 82) << two_copies;
  EXPECT_TRUE(two_copies.HasLine(
      std::string("Failed to update HBA parameters of selected HBA 0! ") + kNewInForce))
      << two_copies;
}

// The read that verifies a boot change comes after its write: when it fails, the words say that
// the drives were written, as the drive then shown is the new one.
TEST(BootChangeVerify, AFailedReadAfterTheWriteSaysThatItWasWritten) {
  UseMachine(kZoltSecondary);
  const Outcome run = RunWithFault("ZDGetNVRam port=0 nth=6 status=0x20000070", kFcpDrive);
  EXPECT_EQ(run.result, 82) << run;
  EXPECT_TRUE(run.HasLine(
      "Boot device settings were written to HBA 0 (MXE2872), but could not be verified!"))
      << run;
  const Outcome view = RunHost("-e 0 view");
  EXPECT_TRUE(view.HasLine("50:06:01:68:b0:00:00:01        5")) << view;
}

// The first read of port 0's NVRAM after its first store, the one that verifies it, in a clean
// run of `line` on a fresh machine.
std::string ReadBackOfFirstStore(const char* machine, const std::string& line) {
  std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
  UseMachine(machine);
  ForgetDeviceCalls();
  if (RunHost(line).result != 0) return "";
  size_t reads = 0;
  for (const std::string& call : DeviceCalls()) {
    if (call.starts_with("ZDUpdateNVRam port=0")) {
      return "ZDGetNVRam port=0 nth=" + std::to_string(reads + 1) + " status=0x20000070";
    }
    if (call.starts_with("ZDGetNVRam port=0")) ++reads;
  }
  return "";
}

// A store that went out but could not be read back is left as it is: the aux records choose the
// copies that a clean run leaves, with the new image in the NVRAM copy in use, from either
// starting state. Before, the NVRAM copy was not switched to, beside the NVMe block's copy that
// was.
TEST(UnverifiedNvramStore, LeavesTheCopiesAsACleanRunDoes) {
  const struct {
    std::string line;
    const char* words;
  } runs[] = {
      {kNvmeDrive,
       "Boot device settings were written to HBA 0 (MXE2872), but could not be verified!"},
      {kFcpDrive,
       "Boot device settings were written to HBA 0 (MXE2872), but could not be verified!"},
      {"-n 0 FR 1024",
       "HBA Parameters were written to HBA 0 (MXE2872), but could not be verified!"},
  };
  for (const char* machine : {"lab", kZoltSecondary}) {
    for (const auto& [line, words] : runs) {
      SCOPED_TRACE(std::string(machine) + ": " + line);
      const std::string fault = ReadBackOfFirstStore(machine, line);
      ASSERT_FALSE(fault.empty());
      const std::vector<uint8_t> clean_copies = ActiveCopies();
      const Bytes clean_records = AuxRecords();
      const Bytes clean_nvram = StoredNvram(0);
      std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
      UseMachine(machine);
      const Outcome run = RunWithFault(fault, line);
      EXPECT_EQ(run.result, 82) << fault << "\n" << run;
      EXPECT_TRUE(run.HasLine(words)) << fault << "\n" << run;
      EXPECT_EQ(ActiveCopies(), clean_copies) << fault;
      EXPECT_EQ(AuxRecords(), clean_records) << fault;
      EXPECT_EQ(StoredNvram(0), clean_nvram) << fault;
    }
  }
}

// The writers of a Zolt port's NVRAM, with the words of their failure.
struct NvramWriter {
  std::string line;
  int result;
  std::string failed;
};

const NvramWriter kNvramWriters[] = {
    {"-n 0 FR 1024", 82, kNotUpdated0},
    {"-n 0 default", 63, "Unable to restore defaults settings on this HBA 0 (MXE2872)!"},
    {kFcpDrive, 82, kBootNotSaved0},
    {"-r 0 port0.dat", 82, "Failed to update HBA parameters of selected HBA 0!"},
    {"-pn 0 SN RFD2041K12345", 82, "Failed to program HBA parameters (HBA 0)!"},
};

// An image that could not be read back is switched to as a clean store is. When that switch
// fails outright, the written copy is not the one in use, and nothing proves what it holds: the
// image read before is put back, and the words say that it is in force, from either starting
// state. Before, the words said only that the image could not be verified.
TEST(UnverifiedNvramStore, AFailedSwitchPutsTheImageReadBeforeBack) {
  const char* const switches[] = {
      "ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070",
      "ZDGetFlashUpdateCapabilities port=0 nth=1 status=0x20000070",
  };
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  for (const char* machine : {"lab", kZoltSecondary}) {
    for (const NvramWriter& writer : kNvramWriters) {
      const std::string read_back = ReadBackOfFirstStore(machine, writer.line);
      ASSERT_FALSE(read_back.empty()) << writer.line;
      for (const char* then : switches) {
        for (const std::string form : {"", " -x"}) {
          const std::string fault = read_back + "; " + then;
          SCOPED_TRACE(std::string(machine) + ": " + writer.line + form + " with " + fault);
          std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
          UseMachine(machine);
          // Each writer then changes the image: one that changes nothing leaves nothing to put
          // back.
          ASSERT_EQ(RunHost("-n 0 FR 512").result, 0);
          const Bytes before = BothCopies();
          const std::vector<uint8_t> copies = ActiveCopies();
          const Outcome run = RunWithFault(fault, writer.line + form);
          const std::string words = writer.failed + " " + kRestored;
          if (form.empty()) {
            EXPECT_EQ(run.result, writer.result) << run;
            EXPECT_TRUE(run.HasLine(words)) << run;
          } else {
            ExpectXmlFailure(run, writer.result, words);
          }
          EXPECT_EQ(BothCopies(), before);
          EXPECT_EQ(ActiveCopies(), copies);
        }
      }
    }
  }
}

// The same, with the put-back refused too: the copy in use holds the new image, and the words say
// that it is in force.
TEST(UnverifiedNvramStore, AFailedSwitchAndPutBackSayThatTheNewSettingsHold) {
  const std::string read_back = ReadBackOfFirstStore("lab", "-n 0 FR 1024");
  ASSERT_FALSE(read_back.empty());
  std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
  UseMachine("lab");
  const Outcome run = RunWithFault(read_back +
                                       "; ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070"
                                       "; ZDUpdateNVRam port=0 from=2 status=0x20000070",
                                   "-n 0 FR 1024");
  EXPECT_EQ(run.result, 82) << run;
  EXPECT_TRUE(run.HasLine(kNotUpdated0 + " " + kNewInForce)) << run;
  EXPECT_EQ(StoredVariable(0, kFrameSize), 1024U);
}

// A Zolt card as it leaves the factory, alone, so that every combination below runs quickly.
constexpr char kZolt[] = R"({"cards": [{"device": "0x2281", "ports": 2}]})";

// Each NVRAM writer of a Zolt port under two faults: the store refused, refused after it stored,
// damaged, or its read-back failing; then the switch to the written copy made, refused at either
// record, torn, or its records unread, or the put-back of the image read before refused. Every
// run ends in success with the new in force, in failure with the old in force, or in failure
// whose words say what is in force, as the sweep's judge holds it, from either starting state.
// A case for each machine and writer, so that the runner spreads them.
class NvramDoubleFault : public testing::TestWithParam<std::tuple<const char*, NvramWriter>> {};

INSTANTIATE_TEST_SUITE_P(Writers, NvramDoubleFault,
                         testing::Combine(testing::Values(kZolt, kZoltSecondary),
                                          testing::ValuesIn(kNvramWriters)));

TEST_P(NvramDoubleFault, EveryStoreAndSwitchEndsInOneOfTheThreeStates) {
  const auto& [machine, writer] = GetParam();
  const std::string refused = "status=0x20000070";
  const std::string then[] = {
      "",
      "; ZDUpdateOptionRomEx2 port=0 nth=1 " + refused,
      "; ZDUpdateOptionRomEx2 port=0 nth=2 " + refused,
      "; ZDUpdateOptionRomEx2 port=0 nth=2 partial",
      "; ZDGetFlashUpdateCapabilities port=0 nth=1 " + refused,
      "; ZDUpdateNVRam port=0 from=2 " + refused,
  };
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  const std::vector<std::string> stores = {
      "ZDUpdateNVRam port=0 nth=1 " + refused,
      "ZDUpdateNVRam port=0 nth=1 after " + refused,
      "ZDUpdateNVRam port=0 nth=1 corrupt",
      ReadBackOfFirstStore(machine, writer.line),
  };
  std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
  UseMachine(machine);
  ASSERT_EQ(RunHost("-n 0 FR 512").result, 0);
  const InForce before = InForceNow();
  InForce clean;
  Outcome clean_run;
  RunOnALayer(writer.line, clean_run, [&] { clean = InForceNow(); });
  ASSERT_EQ(clean_run.result, 0) << writer.line << "\n" << clean_run;
  // XML from the state in which most can go wrong.
  const std::vector<std::string> forms =
      machine == kZolt ? std::vector<std::string>{""} : std::vector<std::string>{"", " -x"};
  for (const std::string& store : stores) {
    for (const std::string& second : then) {
      for (const std::string& form : forms) {
        InjectFault(store + second);
        Outcome run;
        InForce after;
        RunOnALayer(writer.line + form, run, [&] {
          InjectFault("");
          after = InForceNow();
        });
        EXPECT_EQ(UntruthfulEnd(run) + UnsaidEnd(run) + UntrueInForce(run, before, clean, after),
                  "")
            << machine << ": " << writer.line << form << " with " << store << second << "\n"
            << run;
      }
    }
  }
}

// Every NVRAM write is damaged, the put-back too: both commands say that the copy is damaged, and
// the next change of a part of it is refused.
TEST(NvramDefaults, SayWhenTheCopyPutBackIsDamagedToo) {
  UseMachine("lab");
  const SwitchRun runs[] = {
      {"ZDUpdateNVRam corrupt", "-n 0 FR 512", 82, kNotUpdated0},
      {"ZDUpdateNVRam corrupt", "-n 0 default", 63,
       "Unable to restore defaults settings on this HBA 0 (MXE2872)!"},
  };
  for (const SwitchRun& run : runs) {
    const Outcome text = RunWithFault(run.fault, run.line);
    EXPECT_EQ(text.result, run.result) << run << "\n" << text;
    EXPECT_TRUE(text.HasLine(run.text + " " + kDamageLeft)) << run << "\n" << text;
  }
  ExpectRun("-n 0 FR 512", 35, "NVRAM of HBA 0 (MXE2872) has no valid signature or checksum!");
}

// A board config table on a Zolt card: a switch that cannot clear the old mark is undone, and
// the words say that the copy read before is the one in use.
TEST(ZoltTableSwitch, SaysWhichCopyIsInUse) {
  UseMachine("lab");
  ASSERT_EQ(RunHost("-sp 0 save table.dat").result, 0);
  const std::string failed = "Failed to update FC board config table of HBA 0 (MXE2872)! ";
  const struct {
    const char* fault;
    std::string text;
    const char* active;
  } runs[] = {
      {"ZDUpdateOptionRomEx2 nth=2 corrupt", failed + "The previous settings remain in force.",
       "Active FC Board Config: 1"},
      {"ZDUpdateOptionRomEx2 nth=3 corrupt", failed + "The previous settings remain in force.",
       "Active FC Board Config: 1"},
      {"ZDUpdateOptionRomEx2 nth=3 status=0x20000070",
       failed + "The previous settings remain in force.", "Active FC Board Config: 1"},
  };
  for (const auto& [fault, text, active] : runs) {
    const Outcome run = RunWithFault(fault, "-sp 0 table.dat");
    EXPECT_EQ(run.result, 360) << fault << "\n" << run;
    EXPECT_TRUE(run.HasLine(text)) << fault << "\n" << run;
    const Outcome info = RunHost("-mbiv 0 --info");
    EXPECT_TRUE(info.HasLine(active)) << fault << "\n" << info;
  }
}

// The menus drive the same writers, key by key: port 0 has two copies, port 2 one.
TEST(ParameterMenuInForce, TellsWhatTheAdapterHolds) {
  UseMachine("lab");
  constexpr char kLoopResetDelay30[] = "1\n1\n2\n6\n30\n23\n\n99\n";
  constexpr char kLoopResetDelay30On2[] = "3\n1\n2\n6\n30\n22\n\n99\n";
  const struct {
    const char* fault;
    const char* keys;
    std::string said;
    uint32_t instance;
    uint32_t delay;
  } runs[] = {
      {"ZDUpdateOptionRomEx2 nth=1 status=0x20000070", kLoopResetDelay30,
       std::string("Unable to modify HBA Parameters settings on selected HBA 0!\n") + kRestored, 0,
       5},
      {"ZDReloadNvramAndInitFw status=0x20000070", kLoopResetDelay30On2,
       std::string("Unable to modify HBA Parameters settings on selected HBA 2!\n") + kNewInForce,
       2, 30},
      // The menu's first read: it does not open, and says why.
      {"ZDGetNVRam nth=9 status=0x20000070", kLoopResetDelay30, kUnreadable0, 0, 5},
      // The read after the reload: the new value was written, and most likely holds.
      {"ZDGetNVRam nth=11 status=0x20000070", kLoopResetDelay30,
       "HBA Parameters were written to HBA 0 (MXE2872), but could not be verified!", 0, 30},
  };
  for (const auto& [fault, keys, said, instance, delay] : runs) {
    const Outcome run = RunWithFault(fault, "", keys);
    EXPECT_TRUE(run.Says(said)) << fault << "\n" << run;
    EXPECT_EQ(StoredVariable(instance, kLoopResetDelay), delay) << fault;
  }
}

// The one read of a port's NVRAM serves its reports: what it could not read is not shown as zeros.
TEST(OneNvramRead, AnUnreadMacAddressIsNotShownAsTheAdapters) {
  UseMachine("converged");
  ExpectRun("-i 0", 0, "ENode MAC Address              : 00:24:ff:00:01:00");
  constexpr char kUnread[] = "ZDGetNVRam port=0 status=0x20000070";
  const Outcome text = RunWithFault(kUnread, "-i 0");
  EXPECT_TRUE(text.HasLine("ENode MAC Address              : Unknown")) << text;
  EXPECT_FALSE(text.Says("00:00:00:00:00:00")) << text;
  const Outcome xml = RunWithFault(kUnread, "-i 0 -x");
  EXPECT_EQ(XPath(xml.out, "string(//@MACAddress)"), "Unknown") << xml;
}

// Discovery reads each copy at the port's own size, as every later read does: 256 bytes on the
// 2 Gb chips, whose images are no longer.
TEST(OneNvramRead, DiscoveryReadsAPortsImageAtItsOwnSize) {
  UseMachine("legacy");
  ForgetDeviceCalls();
  ExpectRun("-i 0", 0);
  EXPECT_EQ(CallsWith("ZDGetNVRam", "port=0 selector=1 size=256"), 1U);
  EXPECT_EQ(CallsWith("ZDGetNVRam", "port=0 selector=2 size=256"), 1U);
  EXPECT_EQ(CallsWith("ZDGetNVRam", "port=0 selector=1 size=512"), 0U);
}

}  // namespace
}  // namespace kavu::test
