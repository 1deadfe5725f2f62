// The MPI configuration table, and the DCBX defaults of the converged adapters.
#include <gmock/gmock.h>

#include "command/user_parameters.h"
#include "frame/checksum.h"
#include "frame/console.h"
#include "tables/dcbx.h"
#include "tables/dcbx_report.h"
#include "tables/save.h"
#include "tables/table_files.h"
#include "tables/update.h"
#include "tables/versions.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr size_t kTableSize = 0x1100;

// Each test starts from a newly set up converged machine with its ports discovered. The helpers
// then save, load, change or show the MPI table through captured calls and read the flash back for
// comparison.
class Converged : public testing::Test {
 protected:
  void SetUp() override {
    UseMachine("converged");
    Discover();
  }

  // Reads 16 bytes past the table's end, so that a before-and-after comparison also catches a
  // write that runs over it.
  static Bytes Table() { return ReadFlash(0, zdm::region::kMpiConfig, kTableSize + 16); }
  static Outcome Update() {
    return Capture([] { return UpdateAdapterMpiCfgFromDatFile(&Port(), "t.dat"); });
  }
  static Outcome Show(uint32_t instance, uint32_t access_port = 0) {
    return Capture([&] { return DisplayNicMpiParameters(&Port(instance), access_port); });
  }
  static Outcome Change(uint32_t access_port) {
    return Capture([&] { return SetCNADataCenterBridgingParameters(&Port(), access_port); });
  }
};

TEST_F(Converged, MpiTableSurvivesASaveAndAnUpdate) {
  const Bytes before = Table();
  EXPECT_EQ(Capture([] { return SaveAdapterMpiCfgToDatFile(&Port(), "t.dat"); }).out,
            "Saving current MPI config table of HBA 0 - MXE8142 to t.dat...\n"
            "Mpi Configuration 1.35.00 of HBA 0 saved successfully.\n");
  EXPECT_EQ(Update().result, 0);
  const Outcome all =
      Capture([] { return UpdateAllAdaptersWithMpiCfgFile(zdm::region::kMpiConfig, "t.dat"); });
  // An adapter that can't take the file, here HBA 1, is reported and passed over without failing
  // the run.
  EXPECT_TRUE(all.result == 0 && all.Says("disabled with current HBA 1 (MXE8242)!")) << all;
  // One count for both loads so far: the table is written even though the file holds what the
  // flash already has.
  EXPECT_EQ(FlashWrites(), 2);
  EXPECT_EQ(Table(), before);

  // A file that gives some of the fields leaves the others as the adapter holds them.
  const std::string saved = ReadText("t.dat");
  // The cut relies on the save writing a "; Port 1" line. Without one, find gives npos and substr
  // would keep the whole file.
  WriteText("t.dat", saved.substr(0, saved.find("; Port 1")));
  EXPECT_EQ(Update().result, 0);
  EXPECT_EQ(Table(), before);
}

TEST_F(Converged, MpiTableIsNotWrittenAfterAFailure) {
  WriteText("t.dat", Template("r7ncfg1.dat"));
  EXPECT_EQ(Update().out, "Incorrect MPI config file for HBA 0 (MXE8142)!\n");
  WriteText("t.dat", Edited(Template("mpicfg1.dat"), "Subsystem Vendor ID", "0"));
  EXPECT_EQ(Update().result, 11);
  // A good file again, so that only the injected read failure can stop this update.
  WriteText("t.dat", Template("mpicfg1.dat"));
  InjectFault("ZDGetOptionRomEx nth=2 status=0x2000006F");
  EXPECT_EQ(Update().out, "Unable to retrieve firmware area data of this HBA 0 (MXE8142)!\n");
  // Covers all three failed updates above.
  EXPECT_EQ(FlashWrites(), 0);
}

TEST_F(Converged, MpiVersionsCompareAsNumbers) {
  // The adapter's minor version is 35. As numbers 9 < 35, so the file is older and the result
  // negative; as text "9" would sort after "35" and turn the sign round.
  WriteText("t.dat", Edited(Template("mpicfg1.dat"), "Version Minor", "9"));
  ASSERT_EQ(GetMpiCfgVersionFromAdapter(Port()), 0);
  ASSERT_EQ(GetMpiCfgVersionFromFile(Port(), "t.dat"), 0);
  // Takes no arguments: it compares what the two calls above have stored, so both must succeed
  // first.
  EXPECT_LT(CompareMpiCfgVersion(), 0);
  EXPECT_EQ(GetMpiCfgVersionFromAdapter(Port(1)), 121);
}

TEST_F(Converged, AChangeTouchesOnlyTheGivenParametersOfOnePort) {
  const Bytes before = Table();
  AddUserNicMpiParamConfig("SC", 5);
  AddUserNicMpiParamConfig("PT", 1);
  EXPECT_EQ(Change(1).out,
            "Parameter settings have been saved to the FCoE device (Instance 0 - MXE8142).\n");
  // ElementsAre accepts these two offsets and no others, so any further changed byte fails the
  // test, the 16 past the table included.
  EXPECT_THAT(Differences(before, Table(), {0xB04}), ElementsAre(0xB08, 0xB09));
  // The block runs from 0xB00 for 0x600 bytes, to the table's end at 0x1100. Its words must still
  // sum to zero after the change.
  EXPECT_EQ(Sum32(ByteView(Table()).Clip(0xB00, 0x600)), 0);
  EXPECT_TRUE(Exists("mpi_update.dat"));

  const Outcome shown = Show(0, 1);
  EXPECT_TRUE(
      shown.Says("DCBX Enable                    : True\n"
                 "Willing                        : False\n"
                 "Port Pause Type                : Standard\n"
                 "SAN Priority COS               : 5\n"))
      << shown;
  // Access port 0 keeps its 3, while the 5 went to access port 1 alone.
  EXPECT_TRUE(Show(0, 0).HasLine("SAN Priority COS               : 3"));
}

TEST_F(Converged, AChangeTellsHowItEnded) {
  AddUserNicMpiParamConfig("SP", 101);
  const Outcome refused = Change(0);
  EXPECT_TRUE(refused.result == 474 && refused.Says("(SANBandwidthPerc=101)")) << refused;
  // Given again, SP takes the new value in place of the refused 101.
  AddUserNicMpiParamConfig("SP", 60);
  InjectFault("ZDUpdateOptionRomEx2 status=0x20000100 after");
  EXPECT_EQ(Change(0).result, 201);

  std::string broken = Template("mpicfg1.dat");
  // Turns the last such range in the installed template into one whose low end, 5, is above its
  // high end, 3. The change reads that template, so it fails with a result of its own.
  broken.replace(broken.rfind("[0-FFh]"), 7, "[5-3]");
  WriteText(InstalledFile("nvramdefs/mpicfg1.dat"), broken);
  EXPECT_EQ(Change(0).result, 475);
  // The single write belongs to the faulted update; the refused value and the broken template end
  // before the flash is touched.
  EXPECT_EQ(FlashWrites(), 1);
}

TEST_F(Converged, EachFamilyShowsItsOwnParameters) {
  const Outcome r7n = Show(1);
  EXPECT_TRUE(r7n.HasLine("SAN Priority COS               : 3")) << r7n;
  EXPECT_TRUE(r7n.HasLine("SAN Bandwidth Percent          : 50"));
  const Outcome kesra = Show(2);
  EXPECT_TRUE(kesra.HasLine("iSCSI Priority COS             : 4")) << kesra;
  EXPECT_TRUE(
      kesra.Says("Priority Tx  Mode              : Bandwidth\n"
                 "Priority Group 0               : 40\n"));
  EXPECT_EQ(Show(4).result, 8);

  SetSetting("node.cna.dcb.switch.enable", "1");
  EXPECT_TRUE(Show(0).HasLine("Willing                        : True"));

  // Set last, since this shared flag changes the form of every later display.
  output.bXmlOutPut = true;
  EXPECT_THAT(Show(3).out,
              HasSubstr("<DCBX>\n<Parameters \nDCBXEnable=\"Enabled\"\nWilling=\"Enabled\"\n"
                        "PortPauseType=\"Per Priority Pause\"\nFCoEPriorityCoS=\"3\"\n"
                        "iSCSIPriorityCoS=\"4\"/>\n</DCBX>\n<ETS>\n<Parameters \n"
                        "PriorityTxMode=\"Bandwidth\"\nSANBandwidthPercent=\"0\"\n"));
}

}  // namespace
}  // namespace kavu::test
