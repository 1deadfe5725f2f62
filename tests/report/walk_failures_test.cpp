// A command over several ports, targets, LUNs or virtual ports names each that could not be
// opened, read or changed, writes nothing through a port that could not be opened, and fails,
// however the items after it fared.
#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "factory/factory_test.h"
#include "report/port_faults.h"
#include "support/box.h"
#include "support/device.h"
#include "support/images/description.h"
#include "support/run.h"
#include "support/xml.h"
#include "zdm/nvram.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kTwoFennoCards[] =
    R"({"cards":[{"device":"0x2261","ports":2},{"device":"0x2261","ports":2}]})";
constexpr char kOpen1And3[] =
    "ZDOpenDevice port=1 status=0x20000070; ZDOpenDevice port=3 status=0x20000070";
constexpr char kTargetsOf1[] = "ZDGetDiscTargetProperty port=1 status=0x20000070";
constexpr char kLunsOf1[] = "ZDSendScsiReportLunsCmdFC port=1 status=0x20000070";
constexpr char kDamagedCopy[] =
    "The previous contents could not be written back: the adapter holds a damaged copy.";

void SavedPreloadTable() { RunHost("-u 0 save pre"); }
void SavedBoardConfig() { RunHost("-sp 0 save brd"); }

struct TableRun {
  std::string line;
  void (*prepare)();
  int failure;  // the family's result for a port whose write failed
};

std::ostream& operator<<(std::ostream& stream, const TableRun& run) { return stream << run.line; }

const TableRun kTableRuns[] = {
    {"-u all pre.dat", SavedPreloadTable, 350},
    {"-sp all brd.dat", SavedBoardConfig, 34},
};

// What a run says of a port that it left for the sake of its card's port that could not be read.
std::string NothingWritten(int instance, const char* unread = "HBA 0") {
  return "Nothing was written to HBA " + std::to_string(instance) + " while " + unread +
         ", which may share its card, could not be read. Its previous contents are in force.";
}

class TableUpdateOfAllPorts : public testing::TestWithParam<TableRun> {
 protected:
  void SetUp() override {
    UseMachine(kTwoZoltCards);
    GetParam().prepare();
  }
};

INSTANTIATE_TEST_SUITE_P(Tables, TableUpdateOfAllPorts, testing::ValuesIn(kTableRuns));

// The second card's success may not stand for the run after the first card's write failed.
TEST_P(TableUpdateOfAllPorts, FailsWhenOneCardFailed) {
  InjectFault("ZDUpdateOptionRomEx2 port=0 corrupt");
  const Outcome text = RunHost(GetParam().line);
  const Outcome xml = RunHost(GetParam().line + " -x");
  InjectFault("");
  EXPECT_EQ(text.result, GetParam().failure) << text;
  EXPECT_THAT(LinesWith(text, "HBA 0"), testing::Contains(HasSubstr("HBA 0."))) << text;
  EXPECT_EQ(xml.result, GetParam().failure) << xml;
}

// A port that could not be opened may be on any card: no card is written through another port,
// and each port that would have written its card says what holds there. The second port of the
// second card writes nothing, and so is not left.
TEST_P(TableUpdateOfAllPorts, NamesAnUnopenedPortAndWritesNoCard) {
  InjectFault(kOpen0);
  ForgetDeviceCalls();
  const Outcome text = RunHost(GetParam().line);
  const Outcome xml = RunHost(GetParam().line + " -x");
  const std::vector<std::string> written = DeviceCalls("ZDUpdateOptionRom");
  InjectFault("");
  EXPECT_EQ(text.result, 9) << text;
  EXPECT_THAT(LinesWith(text, "HBA"),
              ElementsAre(kUnread0, NothingWritten(1), NothingWritten(2),
                          "Unable to complete the command on HBA 0, HBA 1, HBA 2!"))
      << text;
  EXPECT_THAT(written, IsEmpty());
  EXPECT_EQ(xml.result, 9) << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/Status)"), " 1 ") << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"),
            " " + NothingWritten(1) + " " + NothingWritten(2) + " " + kUnread0 + " ")
      << xml;
}

TEST(TableUpdateOfAllPorts, SaysWhatHoldsOnTheCardThatFailed) {
  UseMachine(kTwoZoltCards);
  SavedPreloadTable();
  InjectFault("ZDUpdateOptionRomEx2 port=0 corrupt");
  const Outcome outcome = RunHost("-u all pre.dat");
  InjectFault("");
  EXPECT_THAT(LinesWith(outcome, kDamagedCopy), testing::SizeIs(1)) << outcome;
  EXPECT_TRUE(outcome.HasLine("Successful, please reboot for the change to take effect."))
      << outcome;
}

// The report of everything on a port that was read whole is not failed by the LUNs of another
// port that could not be read (the run over several ports is below).
TEST(EverythingOfAnotherPort, IsNotFailedByIt) {
  InjectFault(kLunsOf1);
  const Outcome outcome = RunHost("-z 0");
  InjectFault("");
  EXPECT_EQ(outcome.result, 0) << outcome;
}

// The fabric shows a port that could not be opened as one of the host's initiators, with no
// values; the report names it and fails, in text and in its one document.
TEST(TopologyWithAnUnopenedPort, NamesItAndFails) {
  InjectFault(kOpen2);
  const Outcome text = RunHost("-tp all");
  const Outcome xml = RunHost("-tp all -x");
  InjectFault("");
  EXPECT_EQ(text.result, 9) << text;
  EXPECT_THAT(LinesWith(text, "HBA 2"), ElementsAre(kUnread2)) << text;
  const std::vector<std::string> lines = Lines(text.out);
  const auto named =
      std::find(lines.begin(), lines.end(), "\tPort Name              : 21:00:00:24:ff:00:02:00");
  ASSERT_NE(named, lines.end()) << text;
  EXPECT_EQ(*(named - 1), "\tTarget/Initiator       : Initiator") << text;
  EXPECT_EQ(xml.result, 9) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"), std::string(" ") + kUnread2 + " ") << xml;
}

// Binding every target of every port where no port sees one says so of each port.
TEST(BindingOfAllPorts, SaysOfEachPortThatItHasNoTargets) {
  UseMachine(R"({"targets": [], "cards": [{"device": "0x2281", "ports": 2}]})");
  const Outcome text = RunHost("-p all bind all");
  const Outcome xml = RunHost("-p all bind all -x");
  EXPECT_EQ(text.result, 119) << text;
  EXPECT_EQ(text.out,
            "No devices found on HBA 0 (WWPN 21:00:00:24:ff:00:01:00). Skipping target persistent\n"
            "binding configuration.\n"
            "No devices found on HBA 1 (WWPN 21:00:00:24:ff:00:01:01). Skipping target persistent\n"
            "binding configuration.\n");
  EXPECT_EQ(xml.result, 119) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//ErrorMsg[contains(., 'No devices found on HBA 1')])"), "1")
      << xml;
}

// The manufacturing runs over all adapters name a port that could not be opened, in text and
// under -x alike, and write no card: nothing tells which card that port is on. Each port that a
// run left so says what holds there.
struct FactoryRun {
  const char* machine;
  std::string line;
  std::string fault;
  int result;
  std::string names;
  void (*prepare)() = nullptr;
  std::vector<std::string> left = {};
  // Under -x each is said once: in the one status, or in a line where the run's document has
  // none. A payload update says it in both, its lines standing in its document as text.
  size_t xml_copies = 1;
};

std::ostream& operator<<(std::ostream& stream, const FactoryRun& run) {
  return stream << run.line << " with " << run.fault;
}

void SavedRegion() { RunHost("-vfaboem 0 --rfd 0x10b reg.bin"); }
void ResetSequence() { WriteText("in.dat", "bytes"); }
void PepPayload() { WriteText("x1077x0299/PEP27BC.dat", PepFile(0x1030000)); }

const FactoryRun kFactoryRuns[] = {
    {"converged", "-vfaboem all --rfe 0xBA 243", kOpen2, 218, kUnread2},
    {kTwoZoltCards,
     "-vfaboem all --fjl pre.dat -zolt",
     kOpen0,
     360,
     kUnread0,
     SavedPreloadTable,
     {NothingWritten(2)}},
    {kTwoZoltCards,
     "-vfaboem all --rfl 0x10b reg.bin -zolt",
     kOpen0,
     9,
     kUnread0,
     SavedRegion,
     {NothingWritten(2)}},
    {"converged",
     "-vfaboem all --rsl in.dat -ksr",
     kOpen0,
     1400,
     kUnread0,
     ResetSequence,
     {NothingWritten(2)}},
    {"converged",
     "-vfaboem all --dre -r7n",
     kOpen2,
     144,
     kUnread2,
     nullptr,
     {NothingWritten(1, "HBA 2")}},
    {kTwoFennoCards,
     "-vfaboem all --pcld PEP27BC.dat -fnn",
     kOpen0,
     211,
     kUnread0,
     PepPayload,
     {NothingWritten(1), NothingWritten(2), NothingWritten(3)},
     2},
};

class UnopenedPortOfAFactoryRun : public testing::TestWithParam<FactoryRun> {};

INSTANTIATE_TEST_SUITE_P(Runs, UnopenedPortOfAFactoryRun, testing::ValuesIn(kFactoryRuns));

TEST_P(UnopenedPortOfAFactoryRun, NamesItWritesNoCardAndFails) {
  const FactoryRun& run = GetParam();
  UseMachine(run.machine);
  if (run.prepare) run.prepare();
  InjectFault(run.fault);
  ForgetDeviceCalls();
  const Outcome text = RunHost(run.line);
  const Outcome xml = RunHost(run.line + " -x");
  const std::vector<std::string> written = DeviceCalls("ZDUpdateOptionRom");
  InjectFault("");
  for (const Outcome& outcome : {text, xml}) EXPECT_EQ(outcome.result, run.result) << outcome;
  EXPECT_THAT(LinesWith(text, run.names), ElementsAre(run.names)) << text;
  EXPECT_THAT(LinesWith(xml, run.names), testing::SizeIs(run.xml_copies)) << xml;
  EXPECT_THAT(written, IsEmpty());
  for (const std::string& left : run.left) {
    EXPECT_THAT(LinesWith(text, left), ElementsAre(left)) << text;
    EXPECT_THAT(LinesWith(xml, left), testing::SizeIs(run.xml_copies)) << xml;
  }
}

// Deleting all virtual ports of a port names each that it could not delete, or that a failed read
// hid from it, says how many it deleted before, and fails.
struct VportDeletion {
  std::string fault;
  std::string names;  // the line that names what was not deleted
  const char* left;   // the virtual port that the port still has
};

std::ostream& operator<<(std::ostream& stream, const VportDeletion& deletion) {
  return stream << deletion.fault;
}

constexpr char kVport4[] = "21:04:00:24:ff:00:01:00";
constexpr char kVport5[] = "21:05:00:24:ff:00:01:00";

const VportDeletion kVportDeletions[] = {
    // Discovery could not read the first, and the deletion passed over it.
    {"ZDVportGetinfo nth=1 status=0x20000070",
     "Unable to delete vPort 21:04:00:24:ff:00:01:00 of HBA 0 (MXE2872)!", kVport4},
    // The driver refused the second, which its list then still holds.
    {"ZDDeleteVport nth=2 status=0x20000070",
     "Unable to delete vPort 21:05:00:24:ff:00:01:00 of HBA 0 (MXE2872)! The previous settings "
     "remain in force.",
     kVport5},
    // The driver answered, but deleted nothing: its list, read back, still holds the first.
    {"ZDDeleteVport nth=1 corrupt",
     "Unable to delete vPort 21:04:00:24:ff:00:01:00 of HBA 0 (MXE2872)! The previous settings "
     "remain in force.",
     kVport4},
};

class DeletionOfAllVports : public testing::TestWithParam<VportDeletion> {};

INSTANTIATE_TEST_SUITE_P(Faults, DeletionOfAllVports, testing::ValuesIn(kVportDeletions));

TEST_P(DeletionOfAllVports, NamesWhatItDidNotDeleteAndFails) {
  const VportDeletion& deletion = GetParam();
  for (const bool xml : {false, true}) {
    ASSERT_EQ(RunHost("-vp 0 create auto 2").result, 0);
    InjectFault(deletion.fault);
    const Outcome outcome = RunHost(std::string("-vp 0 delete all") + (xml ? " -x" : ""));
    InjectFault("");
    const std::string message =
        "Unable to delete selected virtual port(s) of HBA 0 (MXE2872)! " + deletion.names +
        " Configuration changed, 1 vPort(s) of HBA 0 - MXE2872 have been deleted.";
    EXPECT_EQ(outcome.result, 281) << outcome;
    if (xml) {
      EXPECT_EQ(XPath(outcome.out, "string(/Corvane/ErrorMsg)"), " " + message + " ") << outcome;
    } else {
      EXPECT_EQ(outcome.out, message + "\n");
    }
    const Outcome listed = RunHost("-vp 0 list all");
    EXPECT_THAT(LinesWith(listed, "Port Name"), ElementsAre(HasSubstr(deletion.left))) << listed;
    RunHost("-vp 0 delete all");
  }
}

// The other commands over several ports, or over the ports of a card with --ports, name a port that
// could not be opened or read and fail, after what they did for the others and whatever a later
// port did.
struct FailedPortRun {
  std::string line;
  std::string fault;
  int result;
  int xml_result;
  std::string names;
  bool lines = false;  // its words are lines under -x too
};

std::ostream& operator<<(std::ostream& stream, const FailedPortRun& run) {
  return stream << run.line << " with " << run.fault;
}

const FailedPortRun kFailedPortRuns[] = {
    // The report of everything, as that of the targets.
    {"-z 1", kTargetsOf1, 9, 9, kUnread1},
    {"-z 1", kLunsOf1, 9, 9, kLunsUnread1},
    {"-z", kLunsOf1, 9, 9, kLunsUnread1},
    {"-t 1", kTargetsOf1, 9, 9, kUnread1},
    // A target that answered its ready check, but not its inquiry, is a failed read of the port.
    {"-t all", "ZDSendScsiInquiryCmdFC port=1 nth=1 status=0x20000070", 9, 9, kInquiryUnread1},
    {"-t 1", "ZDSendScsiInquiryCmdFC port=1 nth=1 status=0x20000070", 9, 9, kInquiryUnread1},
    // A read of the adapter that a section of a report shows as unknown fails it.
    {"-i all", "ZDGetNVMeHostInfo port=1 status=0x20000070", 9, 9,
     "Unable to read the NVMe host identity of HBA 1!"},
    {"-z all", "ZDGetSFPData port=1 status=0x20000070", 9, 9, kUnread1},
    {"-z 1", "ZDGetOptionRomLayout port=1 status=0x20000070", 9, 9, kUnread1},
    // The flash memo block alone, whose image versions the block then leaves out.
    {"-z all", "ZDGetOptionRomEx port=1 nth=1 status=0x20000070", 9, 9, kUnread1},
    // NVMe information that no read gave is not that of the SCSI answers that stand in for it.
    {"-t all", "ZDGetNVMeTargetInfo port=1 status=0x20000070", 9, 9,
     "Unable to read the NVMe information of Target 50:06:01:68:b0:00:00:04 of HBA 1!"},
    // A report of the board config, whose last port was read.
    {"-fec all --info", "ZDGetNVRam port=1 status=0x20000070", 81, 81,
     "Unable to read current FEC settings of HBA 1 MXE2872"},
    {"-bbcr all --info", "ZDGetOptionRomEx port=1 status=0x20000070", 36, 36,
     "Unable to read current BB CR of HBA 1 MXE2872"},
    {"-fec all --clear", kOpen2, 312, 312, kUnread2},
    {"-vfaboem all --nvs nv.dat", kOpen2, 9, 9, kUnread2, true},
    {"-fec 0 --info --ports", kOpen1, 9, 9, kUnread1},
    {"-fec 0 --stats --ports", kOpen1, 9, 9, kUnread1},
    {"-fec 0 --clear --ports", kOpen1, 9, 9, kUnread1},
    {"-bbcr 0 --info --ports", kOpen1, 9, 9, kUnread1},
    {"-dport 0 --info --ports", kOpen1, 9, 9, kUnread1},
    {"-dport 0 --info --ports", "ZDGetNVRam port=1 status=0x20000070", 81, 81,
     "Unable to read NVRAM of HBA 1 (MXE2872)!"},
    {"-dport 0 --enable --ports", kOpen1, 9, 82, kUnread1},
    {"-scm 0 --enable --ports", kOpen1, 82, 82, kUnread1},
    {"-scm 0 --config --ports", kOpen1, 9, 9, kUnread1},
    {"-scm 0 --profile AC 2 --ports", kOpen1, 9, 9, kUnread1},
};

class FailedPortOfARun : public testing::TestWithParam<FailedPortRun> {};

INSTANTIATE_TEST_SUITE_P(Runs, FailedPortOfARun, testing::ValuesIn(kFailedPortRuns));

TEST_P(FailedPortOfARun, NamesItAndFails) {
  const FailedPortRun& run = GetParam();
  InjectFault(run.fault);
  const Outcome text = RunHost(run.line);
  const Outcome xml = RunHost(run.line + " -x");
  InjectFault("");
  EXPECT_EQ(text.result, run.result) << text;
  EXPECT_THAT(LinesWith(text, run.names), ElementsAre(run.names)) << text;
  EXPECT_EQ(xml.result, run.xml_result) << xml;
  if (run.lines) {
    EXPECT_THAT(LinesWith(xml, run.names), ElementsAre(run.names)) << xml;
  } else {
    EXPECT_EQ(XPath(xml.out, "count(//ErrorMsg[contains(., '" + run.names + "')])"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "string(/Corvane/Status[last()])"), " 1 ") << xml;
  }
}

// A change of what each port of a card keeps, written through that port, switches the copy that
// the card keeps for all of them. While a port could not be opened, which may be on the card, no
// port is written: it is named, and so is each port left as it was.
constexpr char kParametersLeft0[] = "Failed to update HBA parameters of selected HBA 0!";
constexpr char kParametersLeft1[] = "Failed to update HBA parameters of selected HBA 1!";
constexpr char kProfileLeft0[] =
    "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)! The previous "
    "profile remains in force.";
constexpr char kProfileLeft1[] =
    "Unable to apply new congestion management profile settings to HBA 1 (MXE2872)! The previous "
    "profile remains in force.";
constexpr char kAllPortsLeft[] = "Unable to update config of all ports!";

struct CardPortsChange {
  std::string line;
  std::string fault;
  int result;
  int xml_result;
  std::vector<std::string> lines;  // what it says in text, and in XML after `summary`
  std::string summary = {};
};

std::ostream& operator<<(std::ostream& stream, const CardPortsChange& run) {
  return stream << run.line << " with " << run.fault;
}

const CardPortsChange kCardPortsChanges[] = {
    {"-dport 0 --enable --ports", kOpen1, 9, 82, {kUnread1, kParametersLeft0}, kAllPortsLeft},
    {"-dport 0 --disable --ports", kOpen1, 9, 82, {kUnread1, kParametersLeft0}, kAllPortsLeft},
    {"-scm 0 --enable --ports", kOpen1, 82, 82, {kUnread1, kParametersLeft0}, kAllPortsLeft},
    {"-scm 0 --disable --ports", kOpen1, 82, 82, {kUnread1, kParametersLeft0}, kAllPortsLeft},
    {"-scm 0 --profile AC 2 --ports", kOpen1, 9, 9, {kUnread1, kProfileLeft0}},
    // A port of the other card could as well be on this one.
    {"-dport 0 --enable --ports",
     kOpen2,
     9,
     82,
     {kUnread2, kParametersLeft0, kParametersLeft1},
     kAllPortsLeft},
    {"-scm 0 --profile AC 2 --ports", kOpen2, 9, 9, {kUnread2, kProfileLeft0, kProfileLeft1}},
    // Each port that could not be opened is named.
    {"-dport 0 --enable --ports",
     kOpen1And3,
     9,
     82,
     {kUnread1, kUnread3, kParametersLeft0},
     kAllPortsLeft},
    {"-scm 0 --profile AC 2 --ports", kOpen1And3, 9, 9, {kUnread1, kUnread3, kProfileLeft0}},
};

class ChangeOfACardsPorts : public testing::TestWithParam<CardPortsChange> {};

INSTANTIATE_TEST_SUITE_P(Changes, ChangeOfACardsPorts, testing::ValuesIn(kCardPortsChanges));

TEST_P(ChangeOfACardsPorts, WritesNoPortWhileOneIsUnopened) {
  const CardPortsChange& run = GetParam();
  UseMachine(kTwoZoltCards);
  InjectFault(run.fault);
  ForgetDeviceCalls();
  const Outcome text = RunHost(run.line);
  const Outcome xml = RunHost(run.line + " -x");
  std::vector<std::string> written = DeviceCalls("ZDUpdate");
  for (const std::string& sent : DeviceCalls("ZDSendSCMMgmt")) written.push_back(sent);
  InjectFault("");
  EXPECT_THAT(written, IsEmpty());
  EXPECT_EQ(text.result, run.result) << text;
  EXPECT_EQ(Lines(text.out), run.lines) << text;
  EXPECT_EQ(xml.result, run.xml_result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/Status)"), " 1 ") << xml;
  std::string message = run.summary;
  for (const std::string& line : run.lines) message += (message.empty() ? "" : " ") + line;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), message) << xml;
}

// The reads that only the text forms show: the general report's health and the link speed of each
// target. Their failure names the port, or the port and the target, and fails the walk.
TEST(ReadsOfTheTextForms, NameWhatFailedAndFail) {
  const struct {
    const char* line;
    const char* fault;
    const char* names;
  } cases[] = {
      {"-i all", "ZDGetBoardTemp port=1 status=0x20000070",
       "Unable to read the temperature of HBA 1!"},
      {"-i all", "ZDGetAdapterLockdownState port=1 status=0x20000070",
       "Unable to read the lockdown state of HBA 1!"},
      {"-i all", "ZDSendCTPassThru port=1 status=0x20000070",
       "Unable to read the fabric names of HBA 1!"},
      {"-q all", "ZDGetTargetTLVQLinkSpeed port=1 nth=1 status=0x20000070",
       "Unable to read the link speed of Target 50:06:01:68:b0:00:00:01 of HBA 1!"},
      // Port 0's block shows the congestion profiles of its card's ports.
      {"-z all", "ZDGetVariableValue port=1 nth=1 status=0x20000070",
       "Unable to retrieve congestion management profile settings of HBA 1 (MXE2872)!"},
  };
  for (const auto& [line, fault, names] : cases) {
    InjectFault(fault);
    const Outcome outcome = RunHost(line);
    InjectFault("");
    EXPECT_EQ(outcome.result, 9) << fault << "\n" << outcome;
    EXPECT_THAT(LinesWith(outcome, names), ElementsAre(names)) << fault << "\n" << outcome;
  }
}

// A lockdown state that could not be read is unknown, not a firmware that lacks the feature, which
// is a state and fails nothing.
TEST(LockdownOfAPort, ThatCouldNotBeReadIsUnknown) {
  InjectFault("ZDGetAdapterLockdownState port=0 status=0x20000070");
  const Outcome unread = RunHost("-i 0");
  InjectFault("ZDGetAdapterLockdownState port=0 status=0x20000066");
  const Outcome lacking = RunHost("-i 0");
  InjectFault("");
  EXPECT_EQ(unread.result, 9) << unread;
  EXPECT_THAT(LinesWith(unread, "Lockdown"), testing::Each(HasSubstr(": Unknown"))) << unread;
  constexpr char kNamed[] = "Unable to read the lockdown state of HBA 0!";
  EXPECT_THAT(LinesWith(unread, kNamed), ElementsAre(kNamed)) << unread;
  EXPECT_EQ(lacking.result, 0) << lacking;
  EXPECT_THAT(LinesWith(lacking, "Lockdown"), testing::Each(HasSubstr(": Unsupported firmware")))
      << lacking;
}

// Under -x the report of everything and the transceivers of all ports write one status, and its
// ErrorMsg names the port whose transceiver could not be read.
TEST(DocumentsOfTransceivers, HaveOneStatusThatNamesThePort) {
  InjectFault("ZDGetSFPData port=1 status=0x20000070");
  const Outcome everything = RunHost("-z all -x");
  const Outcome transceivers = RunHost("-dm all general -x");
  InjectFault(kOpen1);
  const Outcome unopened = RunHost("-z all -x");
  InjectFault("");
  for (const Outcome& outcome : {everything, transceivers, unopened}) {
    EXPECT_EQ(XPath(outcome.out,
                    "count(//Status[normalize-space(.) = '0' or "
                    "normalize-space(.) = '1'])"),
              "1")
        << outcome;
    EXPECT_THAT(XPath(outcome.out, "string(/Corvane/ErrorMsg)"), HasSubstr("HBA")) << outcome;
  }
  EXPECT_EQ(XPath(transceivers.out, "string(/Corvane/ErrorMsg)"),
            " HBA instance 1: Unable to retrieve SFP data! ")
      << transceivers;
  EXPECT_EQ(everything.result, 9) << everything;
  EXPECT_THAT(XPath(everything.out, "string(/Corvane/ErrorMsg)"), HasSubstr(kUnread1))
      << everything;
}

// The reference clocks of all adapters have no XML form, which the document says.
TEST(ReferenceClocksOfAllPorts, SayUnderXmlThatTheyHaveNoDocument) {
  const Outcome outcome = RunHost("-i all rclock -x");
  EXPECT_EQ(outcome.result, 136) << outcome;
  EXPECT_EQ(XPath(outcome.out, "string(/Corvane/ErrorMsg)"),
            " This feature is not available or disabled! ")
      << outcome;
}

// The NVRAM writers over all ports, with a port that could not be opened: a Zolt store switches
// the copy that its card's ports share, and nothing tells which card that port is on, so no Zolt
// port is written; a chip with one copy keeps its NVRAM to itself and is written still.
std::string NvramLeftForCard(int instance, const std::string& model = "MXE2872",
                             const char* unread = "HBA 1") {
  return "Unable to update NVRAM of HBA " + std::to_string(instance) + " (" + model + ") while " +
         unread +
         ", which may share its card, could not be read! Its previous settings are in "
         "force.";
}

struct NvramWrite {
  const char* line;
  int failure;  // the family's result for a port that it did not write
};

const NvramWrite kNvramWrites[] = {
    {"-n all FR 1024", 9},
    {"-n all default", 63},
    {"-r all port0.dat", 9},
};

class NvramWriteOfAllPorts : public testing::TestWithParam<NvramWrite> {};

INSTANTIATE_TEST_SUITE_P(Writers, NvramWriteOfAllPorts, testing::ValuesIn(kNvramWrites));

TEST_P(NvramWriteOfAllPorts, WithAPortUnopenedWritesNoZoltCardAndSaysSo) {
  UseMachine(kTwoZoltCards);
  RunHost("-r 0 save port0.dat");
  InjectFault(kOpen1);
  ForgetDeviceCalls();
  const Outcome text = RunHost(GetParam().line);
  const Outcome xml = RunHost(std::string(GetParam().line) + " -x");
  const std::vector<std::string> written = DeviceCalls("ZDUpdate");
  InjectFault("");
  EXPECT_THAT(written, IsEmpty());
  EXPECT_EQ(text.result, GetParam().failure) << text;
  EXPECT_THAT(LinesWith(text, "HBA"),
              ElementsAre(kUnread1, NvramLeftForCard(0), NvramLeftForCard(2), NvramLeftForCard(3)))
      << text;
  EXPECT_EQ(xml.result, GetParam().failure) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "1") << xml;
  const std::string error = XPath(xml.out, "string(/Corvane/ErrorMsg)");
  EXPECT_THAT(error, HasSubstr(kUnread1)) << xml;
  EXPECT_THAT(error, HasSubstr(NvramLeftForCard(3))) << xml;
}

// On lab the 0x2261 and the 0x2532 keep one copy each: their change goes on.
TEST(NvramWriteOfAllPorts, WithAPortUnopenedStillWritesChipsOfOneCopy) {
  InjectFault(kOpen1);
  ForgetDeviceCalls();
  const Outcome run = RunHost("-n all FR 1024");
  const std::vector<std::string> written = DeviceCalls("ZDUpdateNVRam");
  InjectFault("");
  EXPECT_EQ(run.result, 9) << run;
  EXPECT_THAT(LinesWith(run, "HBA"),
              ElementsAre(kUnread1, NvramLeftForCard(0),
                          "HBA Parameters update complete. Changes have been saved to HBA 2.",
                          "HBA Parameters update complete. Changes have been saved to HBA 3.",
                          "Unable to complete the command on HBA 0, HBA 1!"))
      << run;
  ASSERT_EQ(written.size(), 2U);
  EXPECT_THAT(written[0], testing::StartsWith("ZDUpdateNVRam port=2 "));
  EXPECT_THAT(written[1], testing::StartsWith("ZDUpdateNVRam port=3 "));
  EXPECT_EQ(StoredVariable(3, zdm::variable::kFrameSize), 1024U);
}

// The global NVRAM of a 0x2532 is a region of its card's flash, which each port writes.
TEST(GlobalNvramOfAllPorts, WithAPortUnopenedWritesNoCardAndSaysSo) {
  UseMachine(R"({"cards":[{"device":"0x2532","ports":2},{"device":"0x2532","ports":2}]})");
  RunHost("-r 0 save global.dat");
  InjectFault(kOpen0);
  ForgetDeviceCalls();
  const Outcome run = RunHost("-gnvl all global.dat");
  const std::vector<std::string> written = DeviceCalls("ZDUpdate");
  InjectFault("");
  EXPECT_THAT(written, IsEmpty());
  EXPECT_EQ(run.result, 9) << run;
  const auto left = [](int instance) { return NvramLeftForCard(instance, "MXE2560", "HBA 0"); };
  EXPECT_THAT(LinesWith(run, "HBA"), ElementsAre(kUnread0, left(1), left(2), left(3))) << run;
}

// A change of FEC or credit recovery over all ports, one port after another: each port's line
// names it, a port that failed says what holds on its card, which an earlier port may have
// changed, and once a port's change failed its card takes no later port's change; the run ends
// naming the ports that failed, so that no success stands for it. Under -x the failures are the
// one status of the document.
constexpr char kTwoZoltCardsAt16G[] = R"({"link": {"speed": 22}, "cards": [
    {"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
constexpr char kPreviousKept[] = "The previous settings remain in force.";
constexpr char kCardChanged[] =
    "Its own setting is unchanged, and the board config of its card holds the new settings of the "
    "card's other ports, which are in force.";
constexpr char kFecFailed[] = "Unable to update FEC settings of HBA 1 MXE2872";
constexpr char kBbcrFailed[] = "Unable to update settings of HBA 1 MXE2872";
constexpr char kBbcrFailed0[] = "Unable to update settings of HBA 0 MXE2872";
constexpr char kLeftAfter0[] =
    "Nothing was written to HBA 1 while the change of HBA 0, on its card, failed. The previous "
    "settings remain in force.";

std::string SettingWritten(int instance) {
  return "HBA " + std::to_string(instance) +
         " (MXE2872): Successful, please reboot for the change to take effect.";
}

std::string FailedPorts(const char* ports) {
  return std::string("Unable to complete the command on ") + ports + "!";
}

struct SettingRun {
  const char* line;
  const char* fault;
  int result;
  std::vector<std::string> told;  // of the ports of the first card, between their successes
  int written_on_first_card;      // the port of it whose change was written, or -1
  const char* failed_ports;
};

std::ostream& operator<<(std::ostream& stream, const SettingRun& run) {
  return stream << run.line << " with " << run.fault;
}

const SettingRun kSettingRuns[] = {
    // On port 1, after port 0 changed their card.
    {"-fec all --disable",
     "ZDUpdateOptionRomEx2 port=1 corrupt",
     311,
     {kFecFailed, kPreviousKept, kCardChanged},
     0,
     "HBA 1"},
    {"-bbcr all --enable 8",
     "ZDUpdateOptionRomEx2 port=1 corrupt",
     249,
     {kBbcrFailed, kPreviousKept, kCardChanged},
     0,
     "HBA 1"},
    {"-bbcr all --enable 8",
     "ZDGetOptionRomEx port=1 nth=1 status=0x20000070",
     36,
     {kBbcrFailed, kCardChanged},
     0,
     "HBA 1"},
    // On port 0: port 1 leaves the card as it was.
    {"-bbcr all --enable 8",
     "ZDGetOptionRomEx port=0 nth=1 status=0x20000070",
     36,
     {kBbcrFailed0, kLeftAfter0},
     -1,
     "HBA 0, HBA 1"},
    {"-bbcr all --enable 8",
     "ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070",
     249,
     {kBbcrFailed0, kLeftAfter0},
     -1,
     "HBA 0, HBA 1"},
    {"-fec all --enable",
     "ZDUpdateOptionRomEx2 port=0 nth=3 status=0x20000070",
     311,
     {"Unable to update FEC settings of HBA 0 MXE2872", kPreviousKept, kLeftAfter0},
     -1,
     "HBA 0, HBA 1"},
};

class SettingOfAllPorts : public testing::TestWithParam<SettingRun> {};

INSTANTIATE_TEST_SUITE_P(Changes, SettingOfAllPorts, testing::ValuesIn(kSettingRuns));

TEST_P(SettingOfAllPorts, NamesEachPortAndSaysWhatHoldsOnTheOneThatFailed) {
  const SettingRun& run = GetParam();
  UseMachine(kTwoZoltCardsAt16G);
  InjectFault(run.fault);
  ForgetDeviceCalls();
  const Outcome text = RunHost(run.line);
  const size_t written = CallsWith("ZDUpdateOptionRomEx2", "port=1");
  const Outcome xml = RunHost(std::string(run.line) + " -x");
  InjectFault("");

  std::vector<std::string> lines;
  if (run.written_on_first_card >= 0) lines.push_back(SettingWritten(run.written_on_first_card));
  lines.insert(lines.end(), run.told.begin(), run.told.end());
  lines.insert(lines.end(), {SettingWritten(2), SettingWritten(3), FailedPorts(run.failed_ports)});
  EXPECT_EQ(text.result, run.result) << text;
  EXPECT_THAT(Lines(text.out), testing::ElementsAreArray(lines)) << text;
  // Port 1 writes its card only when port 0's change held.
  if (run.written_on_first_card < 0) {
    EXPECT_EQ(written, 0U) << text;
  }

  std::string failure;
  for (const std::string& line : run.told) failure += (failure.empty() ? "" : " ") + line;
  EXPECT_EQ(xml.result, run.result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), failure) << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Reboot)"), "1") << xml;
  std::vector<testing::Matcher<std::string>> xml_lines;
  if (run.written_on_first_card >= 0)
    xml_lines.push_back(SettingWritten(run.written_on_first_card));
  xml_lines.insert(xml_lines.end(),
                   {SettingWritten(2), SettingWritten(3), HasSubstr(run.told.front())});
  EXPECT_THAT(LinesWith(xml, "HBA"), testing::ElementsAreArray(xml_lines)) << xml;
}

// A change over several ports whose ports tell their own ends in lines ends a failed run with a
// line that names each port that failed, so that another port's success does not stand as its
// last words.
void SavedRawRegion() { RunHost("-vfaboem 0 --rfd 0xBA board.bin"); }
void ZoltImage() { WriteBytes("new.bin", BuildImage("zolt")); }
void PepTable() {
  WriteText("pep.dat",
            "Signature [0-FFFFFFFFh] = 5A4F4C49\nVersion [0-FFFFFFFFh] = 1030000\n"
            "Checksum [0-FFFFFFFFh] = 0\nLength [0-FFFFFFFFh] = 80\n");
}

struct EndedRun {
  const char* machine;
  const char* line;
  void (*prepare)();
  const char* fault;
  const char* failed;
};

std::ostream& operator<<(std::ostream& stream, const EndedRun& run) {
  return stream << run.line << " with " << run.fault;
}

void SavedParameters() { RunHost("-r 0 save port0.dat"); }
void SavedGlobalNvram() { RunHost("-r 0 save global.dat"); }

constexpr char kTwo2532Cards[] =
    R"({"cards":[{"device":"0x2532","ports":2},{"device":"0x2532","ports":2}]})";
constexpr char kTwo8031Cards[] =
    R"({"cards":[{"device":"0x8031","ports":2},{"device":"0x8031","ports":2}]})";
constexpr char kCorrupt0[] = "ZDUpdateOptionRomEx2 port=0 nth=1 corrupt";
constexpr char kNvram0[] = "ZDUpdateNVRam port=0 status=0x20000070";
constexpr char kNvram1[] = "ZDUpdateNVRam port=1 status=0x20000070";
const EndedRun kEndedRuns[] = {
    // The NVRAM writers over all ports, after which a later port's success was the last line.
    {"lab", "-n all FR 1024", nullptr, kNvram1, "HBA 1"},
    {"lab", "-n all default", nullptr, kNvram0, "HBA 0"},
    // A port that the file is not for is passed over and not named.
    {"lab", "-r all port0.dat", SavedParameters, kNvram0, "HBA 0"},
    {kTwo2532Cards, "-gnvl all global.dat", SavedGlobalNvram,
     "ZDUpdateOptionRomEx2 port=1 status=0x20000070", "HBA 1"},
    // Port 1, on the card whose write failed through port 0, is left and failed too.
    {kTwo8031Cards, "-pc all --type fc", nullptr, "ZDUpdateOptionRomEx2 port=0 status=0x20000070",
     "HBA 0, HBA 1"},
    // The store's write of port 0 fails after its bindings were worked out.
    {"lab", "-p all bind all", nullptr, "zdm_ioctl port=0 command=0xc07479ce", "HBA 0"},
    {"lab", "-q all -targets 8", nullptr, "ZDSetTargetTLVQLinkSpeed port=1 nth=1 status=0x20000070",
     "HBA 1"},
    {kTwoZoltCards, "-scm 0 --enable --ports", nullptr, kNvram0, "HBA 0"},
    {kTwoZoltCards, "-scm 0 --profile AC 2 --ports", nullptr,
     "ZDSendSCMMgmt port=0 status=0x20000070", "HBA 0"},
    {kTwoZoltCards, "-dport 0 --enable --ports", nullptr, kNvram0, "HBA 0"},
    {kTwoZoltCards, "-b all new.bin", ZoltImage, "ZDUpdateOptionRomEx2 port=0 status=0x20000070",
     "HBA 0"},
    {kTwoZoltCards, "-u all pre.dat", SavedPreloadTable, kCorrupt0, "HBA 0"},
    {kTwoZoltCards, "-sp all brd.dat", SavedBoardConfig, kCorrupt0, "HBA 0"},
    {kTwoZoltCards, "-pcl all pep.dat", PepTable, kCorrupt0, "HBA 0"},
    {kTwoZoltCards, "-vfaboem all --rfd 0xBA board.bin", nullptr, kOpen1, "HBA 1"},
    {kTwoZoltCards, "-vfaboem all --fbs fbc.bin", nullptr, kOpen1, "HBA 1"},
    {kTwoZoltCards, "-vfaboem all --rfe 0x124", nullptr, "ZDUpdateOptionRomEx2 port=1 corrupt",
     "HBA 1"},
    {kTwoZoltCards, "-vfaboem all --rfl 0xBA board.bin -zolt", SavedRawRegion,
     "ZDUpdateOptionRomEx2 port=2 status=0x20000070", "HBA 2"},
    {kTwoZoltCardsAt16G, "-fec all --clear", nullptr, kOpen1, "HBA 1"},
    {kTwoZoltCardsAt16G, "-fec all --clear", nullptr, "ZDGetPrivStatsEx port=2 status=0x20000070",
     "HBA 2"},
};

class FailedRunOverAllPorts : public testing::TestWithParam<EndedRun> {};

INSTANTIATE_TEST_SUITE_P(Runs, FailedRunOverAllPorts, testing::ValuesIn(kEndedRuns));

TEST_P(FailedRunOverAllPorts, EndsNamingThePortsThatFailed) {
  const EndedRun& run = GetParam();
  UseMachine(run.machine);
  if (run.prepare) run.prepare();
  const Outcome text = RunHostFaulted(run.line, run.fault);
  EXPECT_NE(text.result, 0) << text;
  EXPECT_NE(text.result, 201) << text;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_FALSE(lines.empty()) << text;
  EXPECT_EQ(lines.back(), std::string("Unable to complete the command on ") + run.failed + "!")
      << text;
}

// One port alone is told as before, in text and under -x alike.
TEST(SettingOfOnePort, IsToldInLinesOfItsOwn) {
  UseMachine(kTwoZoltCardsAt16G);
  EXPECT_EQ(RunHost("-bbcr 1 --enable 8 -x").out,
            "Successful, please reboot for the change to take effect.\n");
  InjectFault("ZDUpdateOptionRomEx2 port=1 corrupt");
  const Outcome failed = RunHost("-fec 1 --disable");
  InjectFault("");
  EXPECT_THAT(Lines(failed.out), ElementsAre(kFecFailed, kPreviousKept)) << failed;
}

}  // namespace
}  // namespace kavu::test
