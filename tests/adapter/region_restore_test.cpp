// A write that the adapter acknowledges but holds damaged fails its command, activates nothing, and
// leaves the old contents in force: a region that the run read is written back with them.
#include "adapter/region_restore.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "frame/format.h"
#include "nvram/nvram_test.h"
#include "support/box.h"
#include "support/device.h"
#include "support/menu.h"
#include "support/run.h"
#include "support/xml.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::HasSubstr;
using testing::Not;

constexpr char kDamaged[] = "ZDUpdateOptionRomEx2 nth=1 corrupt";
// Enough of each region to hold the byte that a damaged transfer changes.
constexpr size_t kCompared = 4096;
// Lab's Fenno card at 16 Gbps, where FEC may be changed.
constexpr char kFennoAt16G[] = R"({"base": "lab", "link": {"speed": 22}})";

struct DamagedWrite {
  const char* machine;
  std::string line;
  uint32_t instance;
  uint32_t region;
  int result;
  std::string text;
  const char* in_force = "The previous contents have been written back and remain in force.";
  void (*prepare)() = nullptr;
  size_t compared = kCompared;  // no more than the region holds
};

std::ostream& operator<<(std::ostream& stream, const DamagedWrite& write) {
  return stream << write.machine << ": " << write.line;
}

void RawFile() { WriteBytes("board.bin", Bytes(16, 0x42)); }
// The 8 Gb card's NVRAM with another frame size, as a global NVRAM file.
void GlobalNvramFile() {
  RunHost("-r 3 save saved");
  WriteText("global.dat", WithValue(WithValue(ReadText("saved.dat"), "PCI subsystem vendor ID", 0),
                                    "Frame size", 7));
}
void SavedMpiTable() { RunHost("-cna 0 --savecfg mpi.dat"); }
void SavedR7NBoardConfig() { RunHost("-cna 1 --savebrdcfg brd.dat"); }
void SavedFennoBoardConfig() { RunHost("-sp 2 save table"); }
void SavedZoltBoardConfig() { RunHost("-sp 0 save table"); }
// The R7N port's iSCSI parameters, and its factory defaults with other names in them.
void IscsiFiles() {
  std::string parameters;
  for (size_t byte = 0; byte < 4096; ++byte) parameters += "Byte [0-255] = 17\n";
  WriteText("parameters.dat", parameters);
  Bytes image = ReadFlash(1, kIscsiFactoryDefaults, 6176);
  std::fill_n(image.begin() + 32, 256, 'a');
  std::string defaults;
  for (size_t at = 0; at < image.size(); at += sizeof(uint32_t)) {
    defaults += Format("Word [0-FFFFFFFFh] = %X\n", *ByteView(image).U32(at));
  }
  WriteText("defaults.dat", defaults);
}

const DamagedWrite kWrites[] = {
    {"converged", "-cna 0 --dcb --set SC 4", 0, kMpiConfig, 475,
     "Unable to save new settings on selected FCoE engine (HBA 0 - MXE8142)!"},
    {"converged", "-cna 0 --updatecfg mpi.dat", 0, kMpiConfig, 470, "(Copy error)!",
     "The previous contents have been written back and remain in force.", SavedMpiTable},
    {"converged", "-cna 1 --updatebrdcfg brd.dat", 1, kBoardConfig, 470, "(Copy error)!",
     "The previous contents have been written back and remain in force.", SavedR7NBoardConfig},
    {"converged", "-cna 1 --updateiscsipara parameters.dat", 1, kIscsiParameters, 1901,
     "Unable to update iSCSI Parameters of HBA 1. Error 0x2000006e (Copy error)!",
     "The previous contents have been written back and remain in force.", IscsiFiles},
    {"converged", "-cna 1 --updateiscsifd defaults.dat", 1, kIscsiFactoryDefaults, 1900,
     "Unable to update iSCSI Facotry Defaults of HBA 1. Error 0x2000006e (Copy error)!",
     "The previous contents have been written back and remain in force.", IscsiFiles},
    {"converged", "-vfaboem 1 --dre -r7n", 1, kIscsiDriverUse, 220,
     "Unable to update iSCSI driver region of HBA 1. Error 0x2000006e (Copy error)!"},
    {"converged", "-pc 2 --type fc", 2, kKesraBoardConfig, 800,
     "Failed to change adapter personality of HBA 2 (MXE8362)!"},
    {"converged", "-vfaboem 2 --rfl 0xBA board.bin", 2, kFcBoardConfig, 1202,
     "Unable to update region 0xba!",
     "The previous contents have been written back and remain in force.", RawFile},
    {"converged", "-vfaboem all --cie 243 -ksr", 2, kCrbInit, 216, "Unable to complete request!"},
    {"converged", "-vfaboem 2 --rfe 0xBA", 2, kFcBoardConfig, 220,
     "Unable to erase flash region 0xba of HBA 2 (MXE8362)! The previous contents have been "
     "written back and remain in force."},
    {"converged", "-vfaboem 0 --brc", 0, kBootCode, 34, "Failed"},
    {"lab", "-bbcr 2 --enable 8", 2, kFcBoardConfig, 249, "Unable to update settings of HBA 2"},
    {kFennoAt16G, "-fec 2 --enable", 2, kFcBoardConfig, 311,
     "Unable to update FEC settings of HBA 2 MXE2740"},
    {"lab", "-sp 2 table.dat", 2, kFcBoardConfig, 360,
     "Failed to update FC board config table of HBA 2 (MXE2740)!",
     "The previous contents have been written back and remain in force.", SavedFennoBoardConfig},
    {"lab", "-gnvl 3 global.dat", 3, kGlobalNvram, 82,
     "Failed to update Global Nvram of selected HBA 3!",
     "The previous contents have been written back and remain in force.", GlobalNvramFile, 512},
    // The one-copy chip's NVMe boot block.
    {"lab", "-e 2 --nvme 50060160b0000004 50060168b0000004 1 1 drive0", 2, kNvmeBootParameters, 82,
     "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)!", ""},
    // Zolt writes the copy not in use, and is not switched to it.
    {"lab", "-bbcr 0 --enable 8", 0, kFcBoardConfig, 249, "Unable to update settings of HBA 0",
     "The previous settings remain in force."},
    {"lab", "-sp 0 table.dat", 0, kFcBoardConfig, 360,
     "Failed to update FC board config table of HBA 0 (MXE2872)!",
     "The previous settings remain in force.", SavedZoltBoardConfig},
};

class DamagedRegionWrite : public testing::TestWithParam<DamagedWrite> {};

INSTANTIATE_TEST_SUITE_P(Writers, DamagedRegionWrite, testing::ValuesIn(kWrites));

TEST_P(DamagedRegionWrite, FailsAndLeavesTheOldContentsInForce) {
  const DamagedWrite& write = GetParam();
  UseMachine(write.machine);
  if (write.prepare) write.prepare();
  const Bytes before = ReadFlash(write.instance, write.region, write.compared);
  InjectFault(kDamaged);
  const Outcome run = RunHost(write.line);
  InjectFault("");
  EXPECT_EQ(run.result, write.result) << run;
  EXPECT_TRUE(run.Says(write.text)) << run;
  EXPECT_TRUE(run.Says(write.in_force)) << run;
  EXPECT_FALSE(run.Says("Success")) << run;
  EXPECT_EQ(ReadFlash(write.instance, write.region, write.compared), before) << run;
}

// A write that fails halfway may have stored half of its bytes: the region is read back and gets
// its old bytes again, just as after a damaged write.
TEST_P(DamagedRegionWrite, TornFailsAndLeavesTheOldContentsInForce) {
  const DamagedWrite& write = GetParam();
  UseMachine(write.machine);
  if (write.prepare) write.prepare();
  const Bytes before = ReadFlash(write.instance, write.region, write.compared);
  InjectFault("ZDUpdateOptionRomEx2 nth=1 partial");
  const Outcome run = RunHost(write.line);
  InjectFault("");
  EXPECT_NE(run.result, 0) << run;
  EXPECT_FALSE(run.Says("Success")) << run;
  EXPECT_EQ(ReadFlash(write.instance, write.region, write.compared), before) << run;
}

// A copy that was written damaged is never made the one in use: the settings are read as before.
TEST(DamagedBoardConfig, IsNotActivatedAndTheSettingStaysReadable) {
  UseMachine("lab");
  for (const char* line : {"-bbcr 0 --enable 8", "-bbcr 2 --enable 8"}) {
    InjectFault(kDamaged);
    EXPECT_EQ(RunHost(line).result, 249) << line;
    InjectFault("");
  }
  for (const char* line : {"-bbcr 0 --info", "-bbcr 2 --info"}) {
    const Outcome shown = RunHost(line);
    EXPECT_EQ(shown.result, 0) << shown;
    EXPECT_TRUE(shown.Says("BBCR Recovery Status        : Disabled")) << shown;
  }
  EXPECT_EQ(RunHost("-bbcr 0 --enable 8").result, 0);
  EXPECT_TRUE(RunHost("-bbcr 0 --info").Says("BBCR Recovery Configured    : 8"));
}

// A write whose read-back cannot be made is a failure that says so; on Zolt the written copy is
// not switched to, so the previous settings hold.
TEST(UnverifiedBoardConfig, FailsAndSwitchesNothing) {
  UseMachine("lab");
  InjectFault("ZDGetOptionRomEx port=2 region=0xba nth=3 status=0x20000070");
  const Outcome fenno = RunHost("-bbcr 2 --enable 8");
  EXPECT_EQ(fenno.result, 249) << fenno;
  EXPECT_TRUE(fenno.Says(std::string("Unable to update settings of HBA 2 MXE2740\n") +
                         "The change was written, but could not be read back to verify it."))
      << fenno;

  InjectFault("ZDGetOptionRomEx port=0 region=0x10b nth=1 status=0x20000070");
  const Outcome zolt = RunHost("-bbcr 0 --enable 8");
  InjectFault("");
  EXPECT_EQ(zolt.result, 249) << zolt;
  EXPECT_TRUE(zolt.Says("The previous settings remain in force.")) << zolt;
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomEx2 port=0 region=0x12"), testing::IsEmpty());
  EXPECT_TRUE(RunHost("-bbcr 0 --info").Says("BBCR Recovery Status        : Disabled"));
}

TEST(DamagedBoardConfig, FromTheMenuSaysWhatHolds) {
  UseMachine("lab");
  InjectFault(kDamaged);
  const Outcome run = RunMenuScript(KAVU_AdapterBBCreditConfigurationMenu, 2, "2,8,,0");
  InjectFault("");
  EXPECT_THAT(run.out, Not(HasSubstr("Successful")));
  EXPECT_TRUE(run.Says(std::string("Unable to update settings of HBA 2 MXE2740\n") +
                       "The previous contents have been written back and remain in force."))
      << run;
}

// The BB credit menu: a switch to the written copy that fails says which copy is in use, and a
// write of the one copy that the adapter refuses halfway is put back.
struct FailedBBCredit {
  uint32_t instance;
  const char* fault;
  const char* in_force;
  bool new_count;  // whether the adapter then has the count that was asked for
};

std::ostream& operator<<(std::ostream& stream, const FailedBBCredit& change) {
  return stream << change.fault;
}

const FailedBBCredit kBBCreditChanges[] = {
    // A half-done switch of the aux records is undone, so the copy that ran before stays.
    {0, "ZDUpdateOptionRomEx2 region=0x125 corrupt", "The previous settings remain in force.",
     false},
    {0, "ZDUpdateOptionRomEx2 region=0x125 partial", "The previous settings remain in force.",
     false},
    {0, "ZDGetOptionRomEx region=0x125 nth=2 status=0x20000070",
     "The adapter holds the new settings nonetheless, and they are in force.", true},
    {0, "ZDUpdateOptionRomEx2 region=0x126 partial", "The previous settings remain in force.",
     false},
    {0, "ZDGetFlashUpdateCapabilities nth=1 status=0x20000070",
     "The previous settings remain in force.", false},
    {2, "ZDUpdateOptionRomEx2 region=0xba nth=1 partial",
     "The previous contents have been written back and remain in force.", false},
};

class BBCreditMenu : public testing::TestWithParam<FailedBBCredit> {};

INSTANTIATE_TEST_SUITE_P(Faults, BBCreditMenu, testing::ValuesIn(kBBCreditChanges));

TEST_P(BBCreditMenu, SaysWhichSettingsHoldAfterAFailure) {
  const auto& [instance, fault, in_force, new_count] = GetParam();
  const Bytes before = ReadFlash(instance, kFcBoardConfig, kCompared);
  InjectFault(fault);
  const Outcome run = RunMenuScript(KAVU_AdapterBBCreditConfigurationMenu, instance, "2,8,,0");
  InjectFault("");
  const std::string model = instance == 0 ? "MXE2872" : "MXE2740";
  EXPECT_TRUE(run.Says("Unable to update settings of HBA " + std::to_string(instance) + " " +
                       model + "\n" + in_force))
      << run;
  const Outcome shown = RunHost("-bbcr " + std::to_string(instance) + " --info");
  EXPECT_EQ(shown.Says("BBCR Recovery Configured    : 8"), new_count) << shown;
  if (instance == 2) {
    EXPECT_EQ(ReadFlash(instance, kFcBoardConfig, kCompared), before);
  }
}

TEST(DamagedNvram, OfTheVlanMenuIsWrittenBack) {
  UseMachine("converged");
  const Bytes before = StoredNvram(2);
  InjectFault("ZDUpdateNVRam nth=1 corrupt");
  const Outcome run = RunMenuScript(KAVU_FCoEMenu, 2, "2,2,77,4");
  InjectFault("");
  EXPECT_TRUE(
      run.Says("Unable to apply new settings to selected HBA 2 (MXE8362)! " +
               std::string("The previous contents have been written back and remain in force.")))
      << run;
  EXPECT_EQ(StoredNvram(2), before);
  EXPECT_FALSE(RunHost("-cna 2 --fcf --info").Says(": 77"));
}

// A put-back that the adapter refuses may have written all or part of it all the same: the region
// is read again, and the words say what that read finds.
struct RefusedPutBack {
  const char* fault;  // the first write reads back damaged; the put-back is the second
  const char* in_force;
  bool old_back;  // whether the region then holds its old bytes
};

std::ostream& operator<<(std::ostream& stream, const RefusedPutBack& put_back) {
  return stream << put_back.fault;
}

constexpr char kRestored[] = "The previous contents have been written back and remain in force.";
constexpr char kLeftDamaged[] =
    "The previous contents could not be written back: the adapter holds a damaged copy.";

const RefusedPutBack kRefusedPutBacks[] = {
    {"ZDUpdateOptionRomEx2 nth=1 corrupt; ZDUpdateOptionRomEx2 nth=2 after status=0x20000070",
     kRestored, true},
    {"ZDUpdateOptionRomEx2 nth=1 corrupt; ZDUpdateOptionRomEx2 nth=2 status=0x20000070",
     kLeftDamaged, false},
    // The put-back's own check cannot be read.
    {"ZDUpdateOptionRomEx2 nth=1 corrupt; ZDGetOptionRomEx region=0xba nth=4 status=0x20000070",
     "The previous contents were written back, but could not be read back to verify them.", true},
    // The region is read twice before the write, and once to check it.
    {"ZDUpdateOptionRomEx2 nth=1 corrupt; ZDUpdateOptionRomEx2 nth=2 after status=0x20000070; "
     "ZDGetOptionRomEx region=0xba nth=4 status=0x20000070",
     "The previous contents were written back, but could not be read back to verify them.", true},
};

// Each in text and in XML.
class RefusedRegionPutBack : public testing::TestWithParam<std::tuple<RefusedPutBack, bool>> {};

INSTANTIATE_TEST_SUITE_P(Faults, RefusedRegionPutBack,
                         testing::Combine(testing::ValuesIn(kRefusedPutBacks), testing::Bool()));

TEST_P(RefusedRegionPutBack, SaysWhatTheRegionThenHolds) {
  const auto& [put_back, xml] = GetParam();
  UseMachine("lab");
  SavedFennoBoardConfig();
  const Bytes before = ReadFlash(2, kFcBoardConfig, kCompared);
  InjectFault(put_back.fault);
  const Outcome run = RunHost(xml ? "-sp 2 table.dat -x" : "-sp 2 table.dat");
  InjectFault("");
  const std::string failed = "Failed to update FC board config table of HBA 2 (MXE2740)! ";
  EXPECT_EQ(run.result, 360) << run;
  if (xml) {
    EXPECT_EQ(XPath(run.out, "/Corvane/ErrorMsg"), " " + failed + put_back.in_force + " ") << run;
  } else {
    EXPECT_EQ(run.out, "Updating FC board config of HBA 2 - MXE2740...\n" + failed +
                           put_back.in_force + "\n")
        << run;
  }
  EXPECT_EQ(ReadFlash(2, kFcBoardConfig, kCompared) == before, put_back.old_back) << run;
}

// A first write that the adapter refused after it wrote is put back too, and the words say how: a
// refused put-back leaves the region as that write left it, whole with the new bytes, or torn.
TEST(RefusedRegionWrite, SaysWhatItsPutBackLeft) {
  enum class Holds { kOld, kNew, kNeither };
  const struct {
    const char* faults;
    const char* in_force;
    Holds holds;
  } cases[] = {
      {"ZDUpdateOptionRomEx2 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx2 nth=2 after status=0x20000070",
       kRestored, Holds::kOld},
      {"ZDUpdateOptionRomEx2 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx2 nth=2 status=0x20000070",
       "The adapter holds the new settings nonetheless, and they are in force.", Holds::kNew},
      {"ZDUpdateOptionRomEx2 nth=1 partial; ZDUpdateOptionRomEx2 nth=2 status=0x20000070",
       kLeftDamaged, Holds::kNeither},
  };
  // The converged card's FC board config, written whole, so that a torn write leaves part of it.
  constexpr size_t kRegionSize = 0x3000;
  const Bytes written(kRegionSize, 0x42);
  for (const auto& [faults, in_force, holds] : cases) {
    UseMachine("converged");
    WriteBytes("board.bin", written);
    const Bytes before = ReadFlash(2, kFcBoardConfig, kRegionSize);
    InjectFault(faults);
    const Outcome run = RunHost("-vfaboem 2 --rfl 0xBA board.bin");
    InjectFault("");
    EXPECT_NE(run.result, 0) << run;
    EXPECT_EQ(run.out, std::string("Updating adapter (MXE8362) flash from file 'board.bin'..., "
                                   "please wait\nUnable to update region 0xba! ") +
                           in_force + "\n")
        << run;
    const Bytes now = ReadFlash(2, kFcBoardConfig, kRegionSize);
    EXPECT_EQ(now == before, holds == Holds::kOld) << faults;
    EXPECT_EQ(now == written, holds == Holds::kNew) << faults;
    WriteFlash(2, kFcBoardConfig, before);
  }
}

}  // namespace
}  // namespace kavu::test
