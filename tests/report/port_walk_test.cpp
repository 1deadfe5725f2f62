// A report over all ports names a port whose reads failed, shows nothing of it as the adapter's,
// and fails; in XML it is one document with one status.
#include "report/port_walk.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;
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
  EXPECT_EQ(Occurrences(xml.out, "<Status>"), 1U) << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + report.xml_message + " ");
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

}  // namespace
}  // namespace kavu::test
