// What a command ends with when a device call fails on one of its ports or targets: the failure of
// its family, with each failed one named, while the others keep their change.
#include <gtest/gtest.h>

#include <filesystem>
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
     {"Failed to apply new ptLVQ setting (8 Gbps) to target 50:06:01:68:b0:00:00:01 (HBA 0)! The "
      "previous settings remain in force.",
      // The files hold the speeds that took: no warning.
      "New ptLVQ setting (8 Gbps) has been applied to target 50:06:01:68:b0:00:00:04 (HBA  0)."}},
    {"-q all -targets 8", "ZDSetTargetTLVQLinkSpeed nth=1", 230},
    // A batch stops at the port that was not made, and takes back those made before it.
    {"-vp 0 create auto 2",
     "ZDCreateVport nth=1",
     280,
     {"Unable to create vPort 21:04:00:24:ff:00:01:00 of HBA 0 (MXE2872)! The previous settings "
      "remain in force."}},
    {"-vp 0 create auto 2",
     "ZDCreateVport nth=2",
     280,
     {"New vPort 21:04:00:24:ff:00:01:00 of HBA 0 was created successfully",
      "Unable to create vPort 21:05:00:24:ff:00:01:00 of HBA 0 (MXE2872)! The previous settings "
      "remain in force.",
      "Configuration changed, vPort 21:04:00:24:ff:00:01:00 of HBA 0 has been deleted."}},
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

// A file that a command stores its change in, and cannot write: it fails, whatever else it did.
struct FailedWrite {
  const char* machine;
  std::string path;  // where a folder stands in the file's place
  bool installed;    // the path is in the installation folder
  std::string line;
  int result;
  std::string says;
};

std::ostream& operator<<(std::ostream& stream, const FailedWrite& write) {
  return stream << write.line << " with a folder at " << write.path;
}

class FailedFileWrite : public testing::TestWithParam<FailedWrite> {};

const FailedWrite kFailedWrites[] = {
    {"lab", "/etc/agent.properties", false, "-q 0 -targets 8", 231,
     "New ptLVQ setting (8 Gbps) has been applied to target 50:06:01:68:b0:00:00:01 (HBA  0). "
     "Warning: Configuration will be lost upon reboot since data was not succesfully written to "
     "config file!"},
    {"lab", "agent.properties", true, "-pa 0 fabric-a", 1,
     "Failed to update alias of HBA WWPN 21:00:00:24:ff:00:01:00!"},
    {"converged", "mpi_update.dat", false, "-cna 0 --dcb --set SP 37", 0,
     "Unable to save new settings on selected FCoE engine"},
};

INSTANTIATE_TEST_SUITE_P(Writers, FailedFileWrite, testing::ValuesIn(kFailedWrites));

TEST_P(FailedFileWrite, FailsTheCommand) {
  const FailedWrite& write = GetParam();
  UseMachine(write.machine);
  const std::string path = write.installed ? InstalledFile(write.path) : write.path;
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  const Outcome run = RunHost(write.line);
  EXPECT_NE(run.result, 0) << run;
  if (write.result != 0) {
    EXPECT_EQ(run.result, write.result) << run;
  }
  EXPECT_TRUE(run.Says(write.says)) << run;
  EXPECT_EQ(UntruthfulEnd(RunHost(write.line + " -x")), "");
}

// The adapter keeps its settings when the record of their change cannot be written first.
TEST(FailedFileWrite, LeavesTheConvergedSettingsAsTheyWere) {
  UseMachine("converged");
  const std::string before = XPath(RunHost("-cna 0 --dcb --info -x").out, "//@SANBandwidthPercent");
  std::filesystem::create_directories("mpi_update.dat");
  EXPECT_NE(RunHost("-cna 0 --dcb --set SP 37").result, 0);
  EXPECT_EQ(XPath(RunHost("-cna 0 --dcb --info -x").out, "//@SANBandwidthPercent"), before);
}

}  // namespace
}  // namespace kavu::test
