// What a command ends with when a device call fails on one of its ports or targets: the failure of
// its family, with each failed one named, while the others keep their change.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/box.h"
#include "support/run.h"
#include "support/sweep.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

void SavedParameters() { RunHost("-r 0 save port0.dat"); }

struct Ending {
  std::string line;
  std::string fault;
  int result;
  // Lines that the run must print, and for XML the value of the first status block.
  std::vector<std::string> says = {};
  std::string xml_status = "";
  void (*prepare)() = nullptr;
};

std::ostream& operator<<(std::ostream& stream, const Ending& ending) {
  return stream << ending.line << " with " << ending.fault;
}

const Ending kEndings[] = {
    // The ports that were updated keep the file; the one that failed is named and fails the line.
    {"-r all port0.dat",
     "ZDUpdateNVRam nth=1 status=0x20000070",
     82,
     {"Failed to update HBA parameters of selected HBA 0!",
      "HBA Parameters update complete. Changes have been saved to HBA 1."},
     "",
     SavedParameters},
    {"-r all port0.dat -x", "ZDUpdateNVRam nth=1 status=0x20000070", 82, {}, "1", SavedParameters},
    // A port that the file is not for is skipped, as before.
    {"-r all port0.dat",
     "",
     0,
     {"Skipping HBA Parameters Update on HBA 2 - MXE2740."},
     "",
     SavedParameters},
    {"-q 0 -targets 8",
     "ZDSetTargetTLVQLinkSpeed nth=1",
     230,
     {"Failed to apply new ptLVQ setting (8 Gbps) to target 50:06:01:68:b0:00:00:01 (HBA 0)!",
      "New ptLVQ setting (8 Gbps) has been applied to target 50:06:01:68:b0:00:00:04 (HBA  0)."}},
    {"-q all -targets 8", "ZDSetTargetTLVQLinkSpeed nth=1", 230},
    // The boot views end with the failure of reading boot settings, never the device's status.
    {"-e 0 view",
     "ZDGetNVRam",
     90,
     {"Unable to retrieve HBA parameters of HBA WWPN 21:00:00:24:ff:00:01:00!"}},
    {"-e 0 view -x", "ZDGetNVRam", 90, {}, "1"},
    {"-e all view", "ZDGetNVRam port=0", 90},
    {"-e all view -x", "ZDGetNVRam port=0", 90, {}, "1"},
    {"--nvme -e 0 view -x",
     "",
     88,
     {"    <ErrorMsg> No boot configuration found on HBA 0 (MXE2872)! </ErrorMsg>"},
     "1"},
    {"--nvme -e 0 view", "", 88, {"No boot configuration found on HBA 0 (MXE2872)!"}},
    {"-p 3 bind all",
     "ZDGetDiscTargetProperty",
     9,
     {"Unable to save persistent binding configuration on HBA 3 (WWPN 21:00:00:24:ff:00:03:00)!"}},
};

class CommandEnding : public testing::TestWithParam<Ending> {};

INSTANTIATE_TEST_SUITE_P(Lines, CommandEnding, testing::ValuesIn(kEndings));

TEST_P(CommandEnding, IsTheFamilysFailureAndNamesWhatFailed) {
  const Ending& ending = GetParam();
  if (ending.prepare) ending.prepare();
  InjectFault(ending.fault);
  const Outcome run = RunHost(ending.line);
  EXPECT_EQ(run.result, ending.result) << run;
  for (const std::string& line : ending.says) EXPECT_TRUE(run.HasLine(line)) << line << "\n" << run;
  if (!ending.xml_status.empty()) {
    EXPECT_EQ(XPath(run.out, "normalize-space((//Status)[1])"), ending.xml_status) << run;
  }
  EXPECT_EQ(UntruthfulEnd(run), "") << run;
}

}  // namespace
}  // namespace kavu::test
