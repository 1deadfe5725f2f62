// The monitors over all ports name a port that they could not read, in the pass that tried it,
// and fail; under -x, which has no form for their readings, one status names those ports.
#include "diag/monitors/fixture.h"
#include "frame/console.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

struct UnreadPort {
  const char* fault;
  int result;
  const char* names;             // the line that names the port, in each pass
  const char* absent = nullptr;  // what must not be shown as the port's reading
};

// Two passes of a second each on the lab machine: ports 0, 1, 2 and 3.
constexpr char kBandwidth[] = "-scm all --mon -P 2 -I 1";

TEST(MonitorsOverAllPorts, TheBandwidthMonitorNamesAPortWhoseReadingFailed) {
  static constexpr UnreadPort kCases[] = {
      // Its reading was left out without a word, and the monitor ended 0.
      {"ZDGetStatistics port=1 status=0x20000070", 9,
       "Unable to query adapter information (HBA 1)!", " 21:00:00:24:ff:00:01:01 "},
      // A port that discovery could not read had a line of its own, as if it were the adapter's.
      {"ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
       "Unable to query adapter information (HBA 2)!", " 21:00:00:24:ff:00:02:00 "},
  };
  for (const UnreadPort& test : kCases) {
    SCOPED_TRACE(test.fault);
    InjectFault(test.fault);
    const Outcome text = RunHost(kBandwidth, "\n");
    const Outcome xml = RunHost(std::string(kBandwidth) + " -x", "\n");
    InjectFault("");

    EXPECT_EQ(text.result, test.result) << text;
    EXPECT_EQ(CountLines(text, test.names), 2U) << text;
    EXPECT_EQ(CountLines(text, "12/"), 2U * 3) << text;  // the other ports, in both passes
    EXPECT_THAT(text.out, Not(HasSubstr(test.absent))) << text;

    EXPECT_EQ(xml.result, test.result) << xml;
    EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), Format(" %s ", test.names));
  }
  const Outcome clean = RunHost(kBandwidth, "\n");
  EXPECT_EQ(clean.result, 0) << clean;
  EXPECT_EQ(CountLines(clean, "12/"), 2U * 4) << clean;
}

// The host's temperature monitor over all adapters: a reading that failed has its row, whose
// status names the reason, and fails the monitor; a port that could not be read has no row but a
// line that names it. A chip without a reading, the 0x2532, has nothing to show and fails nothing.
struct UnreadAdapter {
  UnreadPort port;
  const char* row;  // the end of the unread adapter's row, if it has one
  const char* xml_message;
};

std::ostream& operator<<(std::ostream& stream, const UnreadAdapter& test) {
  return stream << test.port.fault;
}

class TemperatureOverAllAdapters : public testing::TestWithParam<UnreadAdapter> {};

INSTANTIATE_TEST_SUITE_P(
    MonitorsOverAllPorts, TemperatureOverAllAdapters,
    testing::Values(
        UnreadAdapter{
            {"ZDGetBoardTemp port=2 status=0x2000006F", 603, nullptr},
            "MXE2740 RFD2211A10002 Unknown          100 Error (Fw mailbox failed)",
            "Unable to read current temperature (Fw mailbox failed) of HBA instance 2 (MXE2740)!"},
        UnreadAdapter{{"ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
                       "Unable to query adapter information (HBA 2)!"},
                      nullptr,
                      "Unable to query adapter information (HBA 2)!"}));

TEST_P(TemperatureOverAllAdapters, FailsForAnAdapterItCouldNotRead) {
  const UnreadAdapter& test = GetParam();
  InjectFault(test.port.fault);
  StartMenus();
  KAVU_AddUserDataForHBAStatistics("AP", "1");
  const Outcome text = Capture(KAVU_CreateThreadForHostTemperatureMonitoring);
  output.bXmlOutPut = true;
  const Outcome xml = Capture(KAVU_CreateThreadForHostTemperatureMonitoring);
  output.bXmlOutPut = false;
  InjectFault("");

  EXPECT_EQ(text.result, test.port.result) << text;
  const auto rows = LinesWith(text, "          100 ");  // one for each adapter that was read
  EXPECT_EQ(rows.size(), test.row ? 3U : 2U) << text;
  if (test.row) {
    EXPECT_THAT(LinesWith(text, "MXE2740"), ElementsAre(EndsWith(test.row))) << text;
  }
  if (test.port.names) {
    EXPECT_TRUE(text.HasLine(test.port.names)) << text;
  }
  EXPECT_FALSE(text.Says("            Unknown")) << text;  // a row without a model

  EXPECT_EQ(xml.result, test.port.result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), Format(" %s ", test.xml_message)) << xml;
}

}  // namespace
}  // namespace kavu::test
