// The menus that save a port's data, and those of FEC and BB credit recovery.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kavu/kavu.h"
#include "menus/engine/navigation.h"
#include "support/box.h"
#include "support/device.h"
#include "support/menu.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

// The board config's bytes up to the end of its seal.
constexpr size_t kBoardConfigSize = 0xEE00;

TEST(ExportMenu, OffersWhatTheChipCanSave) {
  UseMachine(R"({"cards": [{"device": "0x2532"}, {"device": "0x8001"}, {"device": "0x2031"}]})");
  const auto items = [](uint32_t instance) {
    return MenuItems(RunMenuScript(KAVU_ExportConfigurationMenu, instance, "0"));
  };
  EXPECT_THAT(items(0), ElementsAre("Save Adapter Flash", "Save HBA Parameters",
                                    "Save Adapter FW Preload", "Save Adapter FC Board Config"));
  SetSetting("node.hba.utility.fwtable.enable", "0");
  SetSetting("node.hba.utility.serdesparams.enable", "0");
  EXPECT_THAT(items(1), ElementsAre("Save HBA Parameters", "Save Adapter MPI Config Table"));
  EXPECT_THAT(items(2), ElementsAre("Save HBA Parameters", "Save Adapter FC Board Config",
                                    "Save Adapter RISC FW Dump", "Save Adapter MPI FW Dump"));
}

TEST(ExportMenu, EachSaveGetsItsExtension) {
  UseMachine(R"({"base": "lab", "dump": {"size": 64}, "mpi_dump": {"size": 64}})");
  WriteText("out.d/keep", "");
  const struct {
    uint32_t instance;
    std::string script;
    const char* file;
    int result;
  } cases[] = {
      {3, "1,./port1,", "port1.bin", VUMO_RETURN_TO_HOST},
      {3, "2,nvram.cfg,", "nvram.dat", 0},
      {3, "3,out.d/preload,", "out.d/preload.dat", 0},
      {0, "3," + std::string(256, 'n') + ",board,", "board.dat", 0},
      {0, "4,dump.txt,", "dump.txt.gz", VUMO_RETURN_TO_CURR_MENU},
      {0, "5,mpi.GZ,", "mpi.GZ", VUMO_RETURN_TO_CURR_MENU},
  };
  for (const auto& [instance, script, file, result] : cases) {
    const Outcome run = RunMenuScript(KAVU_ExportConfigurationMenu, instance, script);
    EXPECT_EQ(run.result, result) << script;
    EXPECT_TRUE(Exists(file)) << run;
  }
  EXPECT_EQ(RunMenuScript(KAVU_ExportConfigurationMenu, 0, "1,").result, VUMO_RETURN_TO_HOST);
  EXPECT_EQ(RunMenuScript(KAVU_ExportConfigurationMenu, 0, "1").result, VUMO_QUIT);
  EXPECT_FALSE(Exists(".dat"));
}

TEST(FecMenu, OffersAChangeOnlyAtTheRightSpeed) {
  UseMachine(R"({"base": "lab", "cards": {"0": {"link": {"speed": 22}}}})");
  const Outcome run = RunMenuScript(KAVU_AdapterFECConfigurationMenu, 0, "2,,1,,4,,5,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(run.Says("FEC setting: Enabled")) << run;
  EXPECT_TRUE(run.Says("Received Correctable FEC Errors"));
  EXPECT_TRUE(run.Says("have been reset successfully"));

  const Outcome fast = RunMenuScript(KAVU_AdapterFECConfigurationMenu, 2, "98");
  EXPECT_EQ(fast.result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_THAT(MenuItems(fast), ElementsAre("Status", "Info", "Reset FEC Counters"));
  EXPECT_TRUE(RunMenuScript(KAVU_AdapterFECConfigurationMenu, 3, ",")
                  .Says("FEC setting is not applicable with current HBA 3 (MXE2560)"));
}

// The counters that a chip's firmware does not keep are a feature it lacks, not a failed query.
TEST(FecMenu, InfoOnAChipWithoutCountersSaysItLacksThem) {
  UseMachine(R"({"cards": [{"device": "0x2031", "ports": 1}]})");
  ForgetDeviceCalls();
  const Outcome run = RunMenuScript(KAVU_AdapterFECConfigurationMenu, 0, "4,,0");
  EXPECT_TRUE(run.Says("Operation not supported or disabled with current HBA 0 (")) << run;
  EXPECT_FALSE(run.Says("Unable to query adapter FEC status info!")) << run;
  EXPECT_THAT(DeviceCalls("ZDGetPrivStats"), testing::IsEmpty());
}

TEST(BbCreditMenu, AsksForTheCount) {
  const auto menu = KAVU_AdapterBBCreditConfigurationMenu;
  EXPECT_EQ(RunMenuScript(menu, 2, "2,16,,2").result, VUMO_QUIT);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), testing::IsEmpty());

  const Outcome run = RunMenuScript(menu, 2, "2,ab,,,1,,3,,1,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(run.Says("from 0 to 15!Enter BB Credit Recovery Count [0-15] [4]: ")) << run;
  EXPECT_TRUE(run.Says("BBCR Recovery Configured    : 4"));
  EXPECT_TRUE(run.Says("BBCR Recovery Status        : Disabled"));
}

// Driven key by key through the host: a save that failed says so and what holds, and the count
// that -bbcr then shows is the one the words name. Port 0, a 0x2281, writes the copy not in use and
// switches to it through its aux records; port 2, a 0x2261, has one copy, written in place.
TEST(BbCreditMenu, AFailedSaveSaysWhatHolds) {
  constexpr char kPort0[] = "1,16,2,8,,0,99";
  constexpr char kPort2[] = "3,16,2,8,,0,99";
  constexpr char kOld[] = "BBCR Recovery Status        : Disabled";
  constexpr char kNew[] = "BBCR Recovery Configured    : 8";
  const struct {
    const char* fault;
    const char* keys;
    uint32_t instance;
    const char* said;
    const char* shown;
  } cases[] = {
      {"ZDUpdateOptionRomEx2 region=0x125 partial", kPort0, 0,
       "Unable to update settings of HBA 0 MXE2872\nThe previous settings remain in force.", kOld},
      {"ZDUpdateOptionRomEx2 region=0x125 corrupt", kPort0, 0,
       "Unable to update settings of HBA 0 MXE2872\nThe previous settings remain in force.", kOld},
      // The read-back of the record that takes the old mark away, after the new copy was marked.
      {"ZDGetOptionRomEx region=0x125 nth=2 status=0x20000070", kPort0, 0,
       "Unable to update settings of HBA 0 MXE2872\nThe adapter holds the new settings "
       "nonetheless, and they are in force.",
       kNew},
      {"ZDUpdateOptionRomEx2 nth=1 partial", kPort2, 2,
       "Unable to update settings of HBA 2 MXE2740\nThe previous contents have been written back "
       "and remain in force.",
       kOld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
    UseMachine("lab");
    const Bytes before = ReadFlash(c.instance, zdm::region::kFcBoardConfig, kBoardConfigSize);
    InjectFault(c.fault);
    const Outcome run = RunHost("", Typed(c.keys));
    InjectFault("");
    EXPECT_TRUE(run.Says(c.said)) << run;
    EXPECT_FALSE(run.Says("Successful, please reboot")) << run;
    const Outcome shown = RunHost("-bbcr " + std::to_string(c.instance) + " --info");
    EXPECT_TRUE(shown.HasLine(c.shown)) << shown;
    // The copy in use of the 0x2281 and the one copy of the 0x2261 are never half written.
    EXPECT_TRUE(ReadFlash(c.instance, zdm::region::kFcBoardConfig, kBoardConfigSize) == before);
  }
}

}  // namespace
}  // namespace kavu::test
