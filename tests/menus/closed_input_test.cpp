// Input that ends before a menu's last step: every menu quits at once and nothing is changed.
#include <gmock/gmock.h>

#include "frame/text.h"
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
  int (*menu)(const AdapterEntry*);
  uint32_t instance;
  const char* before;  // the answers up to the one that changes something
  const char* change;
};

// Ends the input after each answer before the change, and then after the change itself.
void ExpectChangeOnlyAtTheEnd(const Dialogue& dialogue, std::string (*state)()) {
  SCOPED_TRACE(dialogue.what);
  ForgetDeviceCalls();
  const std::string before = state();
  const std::vector<std::string> answers = Split(dialogue.before, ",");
  std::string script;
  for (size_t given = 0; given <= answers.size(); ++given) {
    if (given > 0) script += (given > 1 ? "," : "") + answers[given - 1];
    EXPECT_EQ(RunMenuScript(dialogue.menu, dialogue.instance, script).result, VUMO_QUIT) << script;
    EXPECT_EQ(state(), before) << script;
  }
  const Outcome done =
      RunMenuScript(dialogue.menu, dialogue.instance, script + "," + dialogue.change);
  EXPECT_EQ(done.result, VUMO_QUIT);
  EXPECT_NE(state(), before) << done;
}

TEST(ClosedInput, LeavesTheCardAloneBeforeTheLastStep) {
  UseBootMachine();
  const Dialogue kDialogues[] = {
      {"loop reset delay", KAVU_HBAParamsMenu, 4, "2,6,33", "19"},
      {"BIOS switch", KAVU_BootDevicesMenu, 0, "1,1,2,1,1", "4"},
      {"UEFI FCP drive 5", KAVU_BootDevicesMenu, 0, "2,2,2,6,1,2", "9"},
      {"NVMe drive", KAVU_BootDevicesMenu, 0, "2,3,2,5,1,2,2,6,1,1,1", "10"},
      {"link speed of all targets", KAVU_TargetLinkSpeedMenu, 0, "1,5", "1"},
  };
  for (const Dialogue& dialogue : kDialogues) ExpectChangeOnlyAtTheEnd(dialogue, CardWrites);
}

TEST(ClosedInput, CreatesNoVirtualPortBeforeTheLastStep) {
  UseVports("0");
  ExpectChangeOnlyAtTheEnd({"two virtual ports", KAVU_VirtualPortsMenu, 0, "2,1,2,2", "3"},
                           CardWrites);
}

TEST(ClosedInput, LeavesTheBindingsAloneBeforeTheLastStep) {
  UseDisks();
  ExpectChangeOnlyAtTheEnd({"bind a target", KAVU_TargetPersistentBindingMenu, 0, "2,1,5", "2"},
                           Store);
}

TEST(ClosedInput, LeavesTheEncryptionSettingsAloneBeforeTheLastStep) {
  UseEDifFile();
  const Dialogue kDialogues[] = {
      {"reauth time", KAVU_AdapterEDifConfigurationMenu, 0, "4,1", "90000"},
      {"ESP proposal", KAVU_AdapterEDifConfigurationMenu, 0, "6,1,4,1,2", "5"},
  };
  for (const Dialogue& dialogue : kDialogues) {
    ExpectChangeOnlyAtTheEnd(dialogue, [] { return ReadText(kEDifFile); });
  }
}

}  // namespace
}  // namespace kavu::test
