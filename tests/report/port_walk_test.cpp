// A report over all ports names a port whose reads failed, shows nothing of it as the adapter's,
// and fails; in XML it is one document with one status.
#include "report/port_walk.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "support/box.h"
#include "support/device.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

struct UnreadPort {
  std::string line;
  std::string fault;
  int result;
  std::string names;   // the message that names the port
  std::string absent;  // what must not be shown as the port's
  std::string xml_message = names;
};

std::ostream& operator<<(std::ostream& stream, const UnreadPort& report) {
  return stream << report.line << " with " << report.fault;
}

const UnreadPort kReports[] = {
    {"-i all", "ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Port                       : 0"},
    {"-i all", "ZDGetHbaDevicePortProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "00:00:00:00:00:00:00:00"},
    {"-t all", "ZDGetHbaDevicePortProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "WWPN 00:00:00:00:00:00:00:00"},
    // A target that could not be read would be missing from the list without a word.
    {"-t all", "ZDGetDiscTargetProperty port=2 nth=1 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "No fabric attached devices"},
    {"-c all", "ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance                   : 2",
     "Warning: Command completed with errors Unable to query adapter information (HBA 2)!"},
    {"-e all view", "ZDGetNVRam port=1 status=0x20000070", 90,
     "Unable to retrieve HBA parameters of HBA 1 (MXE2872)!",
     "No compatible HBA(s) found in current system !"},
    // A port that could not be opened, or whose node property could not be read, used to be
    // left out of the list without a word.
    {"-i all", "ZDOpenDevice port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance                   : 2"},
    {"-t all", "ZDGetHbaDeviceNodeProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance 2:"},
    {"-dm all gen", "ZDOpenDevice port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance 2:"},
    // An earlier port's failed read is not hidden by the last port's success. The failure names
    // the port whose transceiver could not be read, in text as in the one status under -x.
    {"-dm all gen", "ZDGetSFPData port=1 status=0x20000070", 42,
     "HBA instance 1: Unable to retrieve SFP data!", "Operation not supported"},
    {"-dm all det", "ZDGetHbaDeviceNodeProperty port=0 status=0x20000070", 9,
     "Unable to query adapter information (HBA 0)!", "HBA Instance 0:"},
    // The report on the one port says the same, where it showed zeros as the adapter's.
    {"-i 2", "ZDOpenDevice port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance                   : 2"},
    {"-i 2", "ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Port                       : 0"},
    // Without the driver's property the port passed for one under an old driver.
    {"-i all", "ZDGetHbaDeviceDriverProperty port=0 status=0x20000070", 9,
     "Unable to query adapter information (HBA 0)!", "Unsupported driver"},
    {"-i 0", "ZDGetHbaDeviceDriverProperty port=0 status=0x20000070", 9,
     "Unable to query adapter information (HBA 0)!", "Unsupported driver"},
    {"-p all view", "ZDOpenDevice port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance 2"},
    // A target whose LUNs the adapter could not list was shown as one without LUNs. One that does
    // not answer its ready check is offline, which is its state and fails nothing (TargetReport).
    {"-t 0", "ZDSendScsiReportLunsCmdFC port=0 nth=1 status=0x20000070", 9,
     "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!",
     "LUN Count(s)                   : 0"},
    {"-t 2", "ZDGetDiscTargetProperty port=2 nth=1 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "No fabric attached devices"},
    // No target could be read: the port is not known to have none.
    {"-t 2",
     "ZDGetDiscTargetProperty port=2 from=1 status=0x20000070; "
     "ZDGetPortDatabase port=2 from=1 status=0x20000070",
     9, "Unable to query adapter information (HBA 2)!", "No fabric attached devices"},
    // A target that is not in a list that could not be read whole is not known to be absent.
    {"-t 0 50:06:01:68:b0:00:00:99", "ZDGetDiscTargetProperty port=0 nth=1 status=0x20000070", 9,
     "Unable to query adapter information (HBA 0)!", "Specified device not found"},
    {"-l 2",
     "ZDGetDiscTargetProperty port=2 from=1 status=0x20000070; "
     "ZDGetPortDatabase port=2 from=1 status=0x20000070",
     9, "Unable to query adapter information (HBA 2)!", "No fabric attached devices"},
    {"-l 0", "ZDSendScsiReadCapacityCmdFC port=0 nth=1 status=0x20000070", 9,
     "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!",
     "60:06:01:60:b0:00:00:01:00:00:00:00:00:00:00:00"},
    {"-l 0 50:06:01:68:b0:00:00:01 1", "ZDSendScsiReadCapacityCmdFC port=0 nth=2 status=0x20000070",
     9, "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!",
     "Unable to find the specified LUN"},
    {"-pl 0 --info", "ZDSendScsiReportLunsCmdFC port=0 nth=1 status=0x20000070", 9,
     "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!", "has no LUN(s)"},
    {"-lunqos 0 --info 50:06:01:68:b0:00:00:01",
     "ZDSendScsiReportLunsCmdFC port=0 nth=1 status=0x20000070", 9,
     "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!", "LUN QOS"},
    // The XML listing of the ports showed the port's unread name as its own, with status 0.
    {"-g", "ZDGetHbaDevicePortProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "00:00:00:00:00:00:00:00"},
    // The report on everything showed the port's block as the adapter's, and ended 0; it still
    // shows the targets that could be read, and then names the port.
    {"-z all", "ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!", "HBA Instance 2: MXE2740 Port 0"},
    {"-z all", "ZDGetDiscTargetProperty port=2 nth=1 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)!",
     "No fabric attached devices on selected HBA 2!"},
    // The card's first port failed, and its second port's success hid it.
    {"-scm 0 --config --ports", "ZDGetNVRam port=0 status=0x20000070", 264,
     "Unable to retrieve congestion management profile settings of HBA 0 (MXE2872)!",
     "Operation not supported"},
};

class AllPortsReport : public testing::TestWithParam<UnreadPort> {};

INSTANTIATE_TEST_SUITE_P(Reports, AllPortsReport, testing::ValuesIn(kReports));

TEST_P(AllPortsReport, NamesThePortWhoseReadsFailedAndFails) {
  const UnreadPort& report = GetParam();
  InjectFault(report.fault);
  const Outcome text = RunHost(report.line);
  const Outcome xml = RunHost(report.line + " -x");
  InjectFault("");

  EXPECT_EQ(text.result, report.result) << text;
  EXPECT_TRUE(text.HasLine(report.names)) << text;
  EXPECT_THAT(text.out, Not(HasSubstr(report.absent)));

  EXPECT_EQ(xml.result, report.result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + report.xml_message + " ");
  EXPECT_THAT(xml.out, Not(HasSubstr(report.absent)));
}

// The report on everything names a port it could not read in its one status; the statuses of the
// sections of the ports it showed (each transceiver block had two) are gathered into it.
TEST(AllPortsReport, TheReportOnEverythingHasOneStatus) {
  InjectFault("ZDGetHbaDeviceChipProperty port=2 status=0x20000070");
  const Outcome xml = RunHost("-z all -x");
  InjectFault("");
  EXPECT_EQ(xml.result, 9) << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/HBA)"), "3") << xml;  // ports 0, 1 and 3
  EXPECT_EQ(XPath(xml.out, "count(//DMI/Status)"), "0") << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " Unable to query adapter information (HBA 2)! ");
}

// The text report on everything named such a port twice: in the host's listing of the ports and
// again where its block would have been.
TEST(AllPortsReport, TheReportOnEverythingNamesAPortItCouldNotReadOnce) {
  for (const char* fault : {"ZDGetHbaDeviceChipProperty port=2 status=0x20000070",
                            "ZDOpenDevice port=2 status=0x20000070"}) {
    InjectFault(fault);
    const Outcome text = RunHost("-z all");
    InjectFault("");
    EXPECT_EQ(text.result, 9) << fault << text;
    EXPECT_THAT(LinesWith(text, "Unable to query adapter information (HBA 2)!"),
                testing::ElementsAre("Unable to query adapter information (HBA 2)!"))
        << fault << text;
    EXPECT_FALSE(text.Says("HBA Instance 2:")) << fault << text;
  }
}

// The other ports are still shown, and a port with nothing to show fails nothing.
TEST(AllPortsReport, ShowsTheOtherPortsAndPassesWithoutTargets) {
  InjectFault("ZDGetHbaDeviceChipProperty port=2 status=0x20000070");
  const Outcome general = RunHost("-i all");
  InjectFault("");
  for (const char* instance : {"0", "1", "3"}) {
    EXPECT_TRUE(general.HasLine(std::string("HBA Instance                   : ") + instance))
        << general;
  }
  EXPECT_FALSE(general.HasLine("HBA Instance                   : 2")) << general;

  UseMachine(R"({"base": "lab", "cards": {"1": {"sees": []}}})");  // instance 2
  const Outcome targets = RunHost("-t all");
  EXPECT_EQ(targets.result, 0) << targets;
  EXPECT_TRUE(targets.HasLine("No fabric attached devices on selected HBA 2!")) << targets;
  const Outcome xml = RunHost("-t all -x");
  EXPECT_EQ(xml.result, 0);
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status[last()]"), " 0 ");
}

// Setting the speed of every target of every port names a port that could not be opened and
// fails; under -x the summary and the port's message share one status. The speeds are stored for
// all ports together, so no port is set and the files stay as they were.
TEST(AllPortsReport, SettingAllTargetSpeedsNamesAPortThatCouldNotBeOpened) {
  InjectFault("ZDOpenDevice port=2 status=0x20000070");
  const Outcome text = RunHost("-q all -targets 8");
  const Outcome xml = RunHost("-q all -targets 8 -x");
  InjectFault("");
  EXPECT_EQ(text.result, 9) << text;
  EXPECT_EQ(text.out, "Unable to query adapter information (HBA 2)!\n");
  EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), IsEmpty());
  EXPECT_EQ(ReadText("/etc/agent.properties").find("node.agent.ptlvq"), std::string::npos);

  EXPECT_EQ(xml.result, 9) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Failed to apply new ptLVQ setting to all available targets (0 of 4 HBA completed)! "
            "Unable to query adapter information (HBA 2)! ");
  EXPECT_EQ(XPath(xml.out, "count(//HBA[@Instance='2'])"), "0") << xml;
}

// A factory operation on a port that could not be opened says so, where its refusal was silent.
TEST(AllPortsReport, AFactoryOperationNamesAPortThatCouldNotBeOpened) {
  InjectFault("ZDOpenDevice port=2 status=0x20000070");
  const Outcome outcome = RunHost("-vfaboem 2 --fbl in.dat -fnn");
  InjectFault("");
  EXPECT_EQ(outcome.result, 9) << outcome;
  EXPECT_TRUE(outcome.HasLine("Unable to query adapter information (HBA 2)!")) << outcome;
}

// A port discovery could not read whole is no port to write to, and the command fails for it.
TEST(AllPortsReport, NoWriterWritesToAPortWithoutItsNodeProperty) {
  const Bytes before = StoredNvram(2);
  InjectFault("ZDGetHbaDeviceNodeProperty port=2 status=0x20000070");
  const Outcome outcome = RunHost("-n all FR 1024");
  InjectFault("");
  EXPECT_EQ(outcome.result, 9) << outcome;
  EXPECT_TRUE(outcome.HasLine("Unable to query adapter information (HBA 2)!")) << outcome;
  EXPECT_TRUE(outcome.HasLine("HBA Parameters update complete. Changes have been saved to HBA 3."))
      << outcome;
  EXPECT_EQ(ByteView(StoredNvram(2)), ByteView(before));
}

// The port listing names a port it could not open in place of its line.
TEST(AllPortsReport, TheListingNamesAPortThatCouldNotBeOpened) {
  InjectFault("ZDOpenDevice port=2 status=0x20000070");
  const Outcome listing = RunHost("-g");
  InjectFault("");
  EXPECT_EQ(listing.result, 9) << listing;
  EXPECT_TRUE(listing.HasLine("Unable to query adapter information (HBA 2)!")) << listing;
  EXPECT_TRUE(
      listing.HasLine("  Port   1 WWPN 21:00:00:24:ff:00:03:00 (HBA instance  3) Online 8 Gbps"))
      << listing;
  EXPECT_FALSE(listing.Says("00:00:00:00:00:00:00:00")) << listing;
  EXPECT_TRUE(listing.HasLine("Total Corvane HBA(s) : 3")) << listing;
}

// The listing's total counts the adapters of every port that it shows or names, in text and XML:
// a port whose card is known by its serial number counts with that card, one that could not be
// opened has no serial number and counts as an adapter of its own, even where it is the second
// port of a card. The count is no longer that of the card headers that were shown.
TEST(AllPortsReport, TheListingCountsTheAdaptersOfThePortsItShowsAndNames) {
  const struct {
    const char* fault;
    uint32_t named;
    const char* adapters;
  } kCases[] = {
      {"ZDOpenDevice port=2 status=0x20000070", 2, "3"},
      {"ZDOpenDevice port=1 status=0x20000070", 1, "4"},
      {"ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 2, "3"},
      {"ZDGetHbaDeviceChipProperty port=1 status=0x20000070", 1, "3"},
  };
  for (const auto& each : kCases) {
    InjectFault(each.fault);
    const Outcome text = RunHost("-g");
    const Outcome xml = RunHost("-g -x");
    InjectFault("");
    const std::string named =
        "Unable to query adapter information (HBA " + std::to_string(each.named) + ")!";
    EXPECT_EQ(text.result, 9) << each.fault << text;
    EXPECT_EQ(LinesWith(text, named).size(), 1U) << each.fault << text;
    EXPECT_TRUE(text.HasLine(std::string("Total Corvane HBA(s) : ") + each.adapters))
        << each.fault << text;
    EXPECT_EQ(xml.result, 9) << each.fault << xml;
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + named + " ") << each.fault << xml;
    EXPECT_EQ(XPath(xml.out, "//NumOfHBA"), each.adapters) << each.fault << xml;
  }
}

// Ports without a readable transceiver have nothing to show: only the last one's refusal is the
// report's result, as before.
TEST(AllPortsReport, ATransceiverReportPassesOverPortsWithNothingToShow) {
  UseMachine(R"({"base": "lab", "cards": {"3": {"device": "0x2312"}}})");  // instance 3, last
  const Outcome last = RunHost("-dm all gen");
  EXPECT_EQ(last.result, 8) << last;
  UseMachine(R"({"base": "lab", "cards": {"0": {"device": "0x2312"}}})");  // instances 0 and 1
  const Outcome first = RunHost("-dm all gen");
  EXPECT_EQ(first.result, 0) << first;
  EXPECT_TRUE(first.HasLine("Operation not supported or disabled with current HBA 0 (MXA2342)!"))
      << first;
  const Outcome xml = RunHost("-dm all gen -x");
  EXPECT_EQ(xml.result, 0) << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 0 ");
}

}  // namespace
}  // namespace kavu::test
