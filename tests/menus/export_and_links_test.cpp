// The menus that save a port's data, and those of FEC and BB credit recovery.
#include <gmock/gmock.h>

#include "kavu/kavu.h"
#include "menus/engine/navigation.h"
#include "support/box.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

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

}  // namespace
}  // namespace kavu::test
