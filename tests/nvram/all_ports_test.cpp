// The NVRAM writers over all ports with a port that could not be opened: a Zolt store switches the
// copy that its card's ports share, and nothing tells which card that port is on, so no Zolt port
// is written; a chip with one copy keeps its NVRAM to itself and is written still.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "nvram_test.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kTwoZoltCards[] =
    R"({"cards":[{"device":"0x2281","ports":2},{"device":"0x2281","ports":2}]})";
constexpr char kOpen1[] = "ZDOpenDevice port=1 status=0x20000070";
constexpr char kUnread1[] = "Unable to query adapter information (HBA 1)!";

std::string LeftForCard(int instance) {
  return "Unable to update NVRAM of HBA " + std::to_string(instance) +
         " (MXE2872) while HBA 1, which may share its card, could not be read! Its previous "
         "settings are in force.";
}

struct AllPortsWrite {
  const char* line;
  int failure;  // the family's result for a port that it did not write
};

constexpr AllPortsWrite kWrites[] = {
    {"-n all FR 1024", 9},
    {"-n all default", 63},
    {"-r all port0.dat", 9},
};

class NvramWriteOfAllPorts : public testing::TestWithParam<AllPortsWrite> {};

INSTANTIATE_TEST_SUITE_P(Writers, NvramWriteOfAllPorts, testing::ValuesIn(kWrites));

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
              ElementsAre(kUnread1, LeftForCard(0), LeftForCard(2), LeftForCard(3)))
      << text;
  EXPECT_EQ(xml.result, GetParam().failure) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "1") << xml;
  const std::string error = XPath(xml.out, "string(/Corvane/ErrorMsg)");
  EXPECT_THAT(error, testing::HasSubstr(kUnread1)) << xml;
  EXPECT_THAT(error, testing::HasSubstr(LeftForCard(3))) << xml;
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
              ElementsAre(kUnread1, LeftForCard(0),
                          "HBA Parameters update complete. Changes have been saved to HBA 2.",
                          "HBA Parameters update complete. Changes have been saved to HBA 3."))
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
  InjectFault("ZDOpenDevice port=0 status=0x20000070");
  ForgetDeviceCalls();
  const Outcome run = RunHost("-gnvl all global.dat");
  const std::vector<std::string> written = DeviceCalls("ZDUpdate");
  InjectFault("");
  EXPECT_THAT(written, IsEmpty());
  EXPECT_EQ(run.result, 9) << run;
  const auto left = [](int instance) {
    return "Unable to update NVRAM of HBA " + std::to_string(instance) +
           " (MXE2560) while HBA 0, which may share its card, could not be read! Its previous "
           "settings are in force.";
  };
  EXPECT_THAT(LinesWith(run, "HBA"), ElementsAre("Unable to query adapter information (HBA 0)!",
                                                 left(1), left(2), left(3)))
      << run;
}

}  // namespace
}  // namespace kavu::test
