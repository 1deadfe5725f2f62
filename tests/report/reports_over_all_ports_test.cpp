// A report over all ports names each port or target whose reads failed and fails, in text and in
// one document with one status under -x, while an ordinary state of a port or target (no chip of
// the feature, a target that does not answer) is shown as that state and fails nothing.
#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "report/port_faults.h"
#include "support/box.h"
#include "support/device.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;

// Two 0x2532 cards with the dispersion compensation chip, and one without it.
constexpr char kEdcCards[] = R"({"cards": [{"device": "0x2532", "ssdid": "0x0176", "ports": 2},
    {"device": "0x2532", "ssdid": "0x0176"}, {"device": "0x2532"}]})";

// Each EDC card runs the Brocade module, as a board in use does.
void EdcModuleRunning() {
  for (const uint32_t card : {0U, 2U}) RunBrocadeEdcModule(card);
}
void BoundTargets() { RunHost("-p all bind all"); }

struct ReportRun {
  const char* machine;
  void (*prepare)();
  const char* line;
  const char* fault;
  int result;         // 0 for a state, which fails nothing
  const char* shown;  // in text and in the one status; of a state, in text
};

std::ostream& operator<<(std::ostream& stream, const ReportRun& run) {
  return stream << run.line << " with " << run.fault;
}

constexpr char kLayoutOf3[] = "ZDGetOptionRomLayout port=3 nth=1 status=0x20000070";
constexpr char kFirmwareOf3[] = "ZDGetOptionRomEx port=3 nth=1 status=0x20000070";
constexpr char kTargetsOf1[] = "ZDGetDiscTargetProperty port=1 nth=1 status=0x20000070";
constexpr char kLunsOf1[] = "ZDSendScsiReportLunsCmdFC port=1 nth=1 status=0x20000070";
constexpr char kInquiryOf1[] = "ZDSendScsiInquiryCmdFC port=1 nth=1 status=0x20000070";
constexpr char kReadyCheckOf1[] = "ZDSendScsiPassThruFC port=1 nth=1 status=0x20000070";
constexpr char kReadyCheckOf3[] = "ZDSendScsiPassThruFC port=3 nth=1 status=0x20000070";
constexpr char kGlobalNvramOf1[] = "ZDGetOptionRomEx port=1 nth=1 status=0x20000070";
constexpr char kFlashOf3[] = "Unable to get flash components version of HBA 3 (MXE2560)!";

const ReportRun kFailures[] = {
    // The firmware region of a 0x2532, whose layout or contents could not be read: the whole
    // flash holds no version block where the region's would be.
    {"lab", nullptr, "-i all flash", kLayoutOf3, 9, kFlashOf3},
    {"lab", nullptr, "-i all flash", kFirmwareOf3, 9, kFlashOf3},
    {"lab", nullptr, "-z all", kLayoutOf3, 9, kFlashOf3},
    {kEdcCards, EdcModuleRunning, "-sfp all --info config", kGlobalNvramOf1, 442,
     "HBA instance 1: Invalid configuration. Please run the appropriate EDC update package!"},
    {kEdcCards, EdcModuleRunning, "-sfp all --info config", kOpen1, 442,
     "Unable to query adapter information (HBA 1)!"},
    {"lab", BoundTargets, "-p all view", kTargetsOf1, 9,
     "Unable to query adapter information (HBA 1)!"},
    {"lab", BoundTargets, "-p all view", kLunsOf1, 9, kLunsUnread1},
    {"lab", BoundTargets, "-p all view", kInquiryOf1, 9, kInquiryUnread1},
    // The fabric's targets show the facts that the last port to see them read.
    {"lab", nullptr, "-tp all", "ZDSendScsiInquiryCmdFC port=3 nth=1 status=0x20000070", 9,
     "Unable to read the inquiry data of Target 50:06:01:68:b0:00:00:01 of HBA 3!"},
    {"lab", nullptr, "-tp all", "ZDGetNVMeTargetInfo port=2 status=0x20000070", 9,
     "Unable to read the NVMe information of Target 50:06:01:68:b0:00:00:04 of HBA 2!"},
    // The driver's setting, which goes through the first port: the failure names that port.
    {"lab", nullptr, "-ss all --info", "ZDGetSmartSANStatusFC port=0 nth=1 status=0x20000070", 920,
     "HBA instance 0: Failed to query SmartSAN driver parameter setting!"},
    {kTwoZoltCards, nullptr, "-ss all --enable",
     "ZDEnableSmartSANFC port=0 nth=1 status=0x20000070", 921,
     "HBA instance 0: Failed to enable SmartSAN driver parameter!"},
};

// Each run on its machine, after what it needs beforehand.
class ReportOverAllPorts : public testing::TestWithParam<ReportRun> {
 protected:
  void SetUp() override {
    UseMachine(GetParam().machine);
    if (GetParam().prepare) GetParam().prepare();
  }
};

INSTANTIATE_TEST_SUITE_P(Failures, ReportOverAllPorts, testing::ValuesIn(kFailures));

TEST_P(ReportOverAllPorts, NamesWhatCouldNotBeReadAndFails) {
  const ReportRun& run = GetParam();
  const Outcome text = RunHostFaulted(run.line, run.fault);
  EXPECT_EQ(text.result, run.result) << text;
  EXPECT_TRUE(text.HasLine(run.shown)) << text;
  const Outcome xml = RunHostFaulted(std::string(run.line) + " -x", run.fault);
  EXPECT_EQ(xml.result, run.result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "1") << xml;
  EXPECT_THAT(XPath(xml.out, "string(/Corvane/ErrorMsg)"), HasSubstr(run.shown)) << xml;
}

// States: a card without the EDC chip is passed over; a target that does not answer its ready
// check is shown Offline, which is what it is.
const ReportRun kStates[] = {
    {kEdcCards, EdcModuleRunning, "-sfp all --info config", "", 0, "Brocade IO Module is running."},
    {"lab", BoundTargets, "-p all view", kReadyCheckOf1, 0, "Offline"},
    {"lab", nullptr, "-q all", kReadyCheckOf3, 0, "Offline"},
    {"lab", nullptr, "-tp all", kReadyCheckOf3, 0, "\tStatus                 : Offline\n"},
};

class StateOverAllPorts : public ReportOverAllPorts {};

INSTANTIATE_TEST_SUITE_P(States, StateOverAllPorts, testing::ValuesIn(kStates));

TEST_P(StateOverAllPorts, IsShownAndFailsNothing) {
  const ReportRun& run = GetParam();
  const Outcome text = RunHostFaulted(run.line, run.fault);
  EXPECT_EQ(text.result, 0) << text;
  EXPECT_TRUE(text.Says(run.shown)) << text;
  EXPECT_THAT(text.out, testing::Not(HasSubstr("Unable"))) << text;
  const Outcome xml = RunHostFaulted(std::string(run.line) + " -x", run.fault);
  EXPECT_EQ(xml.result, 0) << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "0") << xml;
}

// The clock over all adapters, which has no XML form: a chip without the preload table has none,
// which fails nothing while another adapter shows its clock; where no adapter has one, each says
// so.
TEST(ReferenceClockOfAllAdapters, PassesOverAChipWithoutThePreloadTable) {
  constexpr char kRefusal[] = "Operation not supported or disabled with current HBA";
  UseMachine("converged");
  const Outcome some = RunHost("-i all rclock");
  EXPECT_EQ(some.result, 0) << some;
  EXPECT_TRUE(some.Says("RISC Clock (Mhz): ")) << some;
  EXPECT_FALSE(some.Says(kRefusal)) << some;
  UseMachine("legacy");
  const Outcome none = RunHost("-i all rclock");
  EXPECT_EQ(none.result, 121) << none;
  EXPECT_TRUE(none.HasLine(std::string(kRefusal) + " 0 (MXA2342)!")) << none;
}

}  // namespace
}  // namespace kavu::test
