// A change of FEC or credit recovery over all ports, one port after another: each port's line names
// it, so that no success stands for the run after another port failed, and a port that failed says
// what holds on its card, which an earlier port may have changed; under -x its words are the one
// status of the document.
#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr char kTwoZoltsAt16G[] = R"({"link": {"speed": 22}, "cards": [
    {"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
constexpr char kPreviousKept[] = "The previous settings remain in force.";
constexpr char kCardChanged[] =
    "Its own setting is unchanged, and the board config of its card holds the new settings of the "
    "card's other ports, which are in force.";

std::string Written(int instance) {
  return "HBA " + std::to_string(instance) +
         " (MXE2872): Successful, please reboot for the change to take effect.";
}

struct SettingRun {
  const char* line;
  const char* fault;  // on port 1, after port 0 changed their card
  int result;
  std::vector<std::string> told;  // of port 1
};

std::ostream& operator<<(std::ostream& stream, const SettingRun& run) {
  return stream << run.line << " with " << run.fault;
}

constexpr char kDamaged[] = "ZDUpdateOptionRomEx2 port=1 corrupt";
constexpr char kUnread[] = "ZDGetOptionRomEx port=1 nth=1 status=0x20000070";
constexpr char kFecFailed[] = "Unable to update FEC settings of HBA 1 MXE2872";
constexpr char kBbcrFailed[] = "Unable to update settings of HBA 1 MXE2872";

const SettingRun kRuns[] = {
    {"-fec all --disable", kDamaged, 311, {kFecFailed, kPreviousKept, kCardChanged}},
    {"-bbcr all --enable 8", kDamaged, 249, {kBbcrFailed, kPreviousKept, kCardChanged}},
    {"-bbcr all --enable 8", kUnread, 36, {kBbcrFailed, kCardChanged}},
};

class SettingOfAllPorts : public testing::TestWithParam<SettingRun> {};

INSTANTIATE_TEST_SUITE_P(Changes, SettingOfAllPorts, testing::ValuesIn(kRuns));

TEST_P(SettingOfAllPorts, NamesEachPortAndSaysWhatHoldsOnTheOneThatFailed) {
  const SettingRun& run = GetParam();
  UseMachine(kTwoZoltsAt16G);
  InjectFault(run.fault);
  const Outcome text = RunHost(run.line);
  const Outcome xml = RunHost(std::string(run.line) + " -x");
  InjectFault("");

  std::vector<std::string> lines = {Written(0)};
  lines.insert(lines.end(), run.told.begin(), run.told.end());
  lines.insert(lines.end(), {Written(2), Written(3)});
  EXPECT_EQ(text.result, run.result) << text;
  EXPECT_THAT(Lines(text.out), ElementsAreArray(lines)) << text;

  std::string failure;
  for (const std::string& line : run.told) failure += (failure.empty() ? "" : " ") + line;
  EXPECT_EQ(xml.result, run.result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), failure) << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Reboot)"), "1") << xml;
  EXPECT_THAT(LinesWith(xml, "HBA"),
              ElementsAre(Written(0), Written(2), Written(3), testing::HasSubstr(run.told.front())))
      << xml;
}

// One port alone is told as before, in text and under -x alike.
TEST(SettingOfOnePort, IsToldInTheLinesOfItsOwn) {
  UseMachine(kTwoZoltsAt16G);
  EXPECT_EQ(RunHost("-bbcr 1 --enable 8 -x").out,
            "Successful, please reboot for the change to take effect.\n");
  InjectFault(kDamaged);
  const Outcome failed = RunHost("-fec 1 --disable");
  InjectFault("");
  EXPECT_THAT(Lines(failed.out), ElementsAre(kFecFailed, kPreviousKept)) << failed;
}

}  // namespace
}  // namespace kavu::test
