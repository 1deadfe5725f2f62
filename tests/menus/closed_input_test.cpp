// Input that ends before a menu's last step: every menu quits at once and nothing is changed.
#include <gmock/gmock.h>

#include <functional>

#include "frame/text.h"
#include "menus/converged/cna_statistics_menu.h"
#include "menus/diagnostics/test_menus.h"
#include "persist/fixture.h"
#include "support/boot.h"
#include "support/box.h"
#include "support/encryption.h"
#include "support/menu.h"
#include "vport/fixture.h"

namespace kavu::test {
namespace {

// The device calls that change a card.
std::string CardWrites() {
  std::string writes;
  for (const char* prefix : {"ZDUpdate", "ZDSet", "ZDCreate", "ZDDelete", "ZDWrite", "ZDVsanBind",
                             "ZDVsanUnbind", "ZDStartFlashUpdate", "ZDReloadNvram"}) {
    for (const std::string& call : DeviceCalls(prefix)) writes += call + '\n';
  }
  return writes;
}

struct Dialogue {
  const char* what;
  std::function<int()> menu;
  const char* before;  // the answers up to the one that changes something
  const char* change;
};

// The menu of an export for the port with this instance number.
std::function<int()> Opened(int (*menu)(const AdapterEntry*), uint32_t instance) {
  return [=] { return menu(MenuEntry(instance)); };
}

// Ends the input after each answer before the change, and then after the change itself.
void ExpectChangeOnlyAtTheEnd(const Dialogue& dialogue, std::string (*state)()) {
  SCOPED_TRACE(dialogue.what);
  ForgetDeviceCalls();
  const std::string before = state();
  const std::vector<std::string> answers = Split(dialogue.before, ",");
  std::string script;
  for (size_t given = 0; given <= answers.size(); ++given) {
    if (given > 0) script += (given > 1 ? "," : "") + answers[given - 1];
    EXPECT_EQ(RunMenuScript(dialogue.menu, script).result, VUMO_QUIT) << script;
    EXPECT_EQ(state(), before) << script;
  }
  const Outcome done = RunMenuScript(dialogue.menu, script + "," + dialogue.change);
  EXPECT_EQ(done.result, VUMO_QUIT);
  EXPECT_NE(state(), before) << done;
}

TEST(ClosedInput, LeavesTheCardAloneBeforeTheLastStep) {
  UseBootMachine();
  const Dialogue kDialogues[] = {
      {"loop reset delay", Opened(KAVU_HBAParamsMenu, 4), "2,6,33", "19"},
      {"BIOS switch", Opened(KAVU_BootDevicesMenu, 0), "1,1,2,1,1", "4"},
      {"UEFI FCP drive 5", Opened(KAVU_BootDevicesMenu, 0), "2,2,2,6,1,2", "9"},
      {"NVMe drive", Opened(KAVU_BootDevicesMenu, 0), "2,3,2,5,1,2,2,6,1,1,1", "10"},
      {"link speed of all targets", Opened(KAVU_TargetLinkSpeedMenu, 0), "1,5", "1"},
  };
  for (const Dialogue& dialogue : kDialogues) ExpectChangeOnlyAtTheEnd(dialogue, CardWrites);
}

TEST(ClosedInput, CreatesNoVirtualPortBeforeTheLastStep) {
  UseVports("0");
  ExpectChangeOnlyAtTheEnd({"two virtual ports", Opened(KAVU_VirtualPortsMenu, 0), "2,1,2,2", "3"},
                           CardWrites);
}

TEST(ClosedInput, NamesNoLunBeforeTheLastStep) {
  const auto names = [] { return KAVU_HBAPersistenNamesMenu(MenuPort(0).wwpn().data()); };
  ExpectChangeOnlyAtTheEnd({"a LUN name", names, "1,1,2,1", "db"}, CardWrites);
}

TEST(ClosedInput, WritesNoMpiTableBeforeTheLastStep) {
  UseMachine("converged");
  const auto update = [] {
    return KAVU_UpdateAdapterMpiCfgFromDatFile(MenuEntry(0),
                                               InstalledFile("nvramdefs/mpicfg1.dat").c_str());
  };
  ExpectChangeOnlyAtTheEnd({"MPI table", update, "1", "1"}, CardWrites);
}

TEST(ClosedInput, LeavesTheBindingsAloneBeforeTheLastStep) {
  UseDisks();
  ExpectChangeOnlyAtTheEnd(
      {"bind a target", Opened(KAVU_TargetPersistentBindingMenu, 0), "2,1,5", "2"}, Store);
  ExpectChangeOnlyAtTheEnd(
      {"present new targets too", Opened(KAVU_DriverParametersMenu, 0), "1,5", "1"}, OptionsFile);
}

TEST(ClosedInput, LeavesTheEncryptionSettingsAloneBeforeTheLastStep) {
  UseEDifFile();
  const Dialogue kDialogues[] = {
      {"reauth time", Opened(KAVU_AdapterEDifConfigurationMenu, 0), "4,1", "90000"},
      {"ESP proposal", Opened(KAVU_AdapterEDifConfigurationMenu, 0), "6,1,4,1,2", "5"},
  };
  for (const Dialogue& dialogue : kDialogues) {
    ExpectChangeOnlyAtTheEnd(dialogue, [] { return ReadText(kEDifFile); });
  }
}

// Where no key can come any more, a monitor that waits for one ends at once.
TEST(ClosedInput, EndsAMonitorThatRunsUntilAKey) {
  UseMachine("converged");
  StartMenus();
  ForgetDeviceCalls();
  const Outcome run = RunMenuScript([] { return CnaDiagnosticsMenu(&MenuPort(0)); }, "2,1,5");
  EXPECT_EQ(run.result, VUMO_QUIT);
  EXPECT_TRUE(run.Says("Auto Poll setting has been enabled.")) << run;
  EXPECT_THAT(DeviceCalls("ZDTolvaMgt"), testing::Not(testing::IsEmpty()));
}

TEST(ClosedInput, EndsAContinuousTest) {
  // The fourth port's loopback test, made continuous, and started.
  const Outcome run = RunMenuScript(DIAG_MENU_Display, "4,1,3,6,1,8,4,1");
  EXPECT_EQ(run.result, VUMO_QUIT);
  EXPECT_TRUE(run.Says("Continuous Mode has been enabled.") && run.Says("Press <Enter> to abort"))
      << run;
}

}  // namespace
}  // namespace kavu::test
