// Any answers at all, in any menu: it ends when the input does, with a navigation code.
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "menus/converged/engine_menus.h"
#include "menus/converged/fcoe_menu.h"
#include "menus/diagnostics/test_menus.h"
#include "menus/driver/binding_menu.h"
#include "menus/encryption/editors.h"
#include "menus/luns/lun_list.h"
#include "menus/parameters/adapter_menu.h"
#include "menus/updates/nvram_menus.h"
#include "menus/updates/table_menus.h"
#include "support/box.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using EntryMenu = int (*)(const AdapterEntry*);

constexpr EntryMenu kMenus[] = {
    KAVU_HBAParamsMenu,
    KAVU_HBAParamsTemplatesMenu,
    KAVU_ConfigureSCMRProfileMenu,
    KAVU_BootDevicesMenu,
    KAVU_DriverParametersMenu,
    KAVU_TargetPersistentBindingMenu,
    KAVU_SelectiveLUNsMenu,
    KAVU_VirtualPortsMenu,
    KAVU_QoSMenu,
    KAVU_TargetLinkSpeedMenu,
    KAVU_SelectDevicesForReadWriteBufferTestMenu,
    KAVU_MENU_Display_Diagnostics_EchoPing_Targets_in_HBA,
    KAVU_ExportConfigurationMenu,
    KAVU_AdapterFECConfigurationMenu,
    KAVU_AdapterBBCreditConfigurationMenu,
    KAVU_AdapterEDifConfigurationMenu,
    KAVU_FCoEMenu,
};

// Mostly small numbers, so that the walk goes deep, with the words and some nonsense.
std::string RandomScript(std::mt19937& random, int answers) {
  static const char* const kOthers[] = {"", "98", "99", "m", "p", "ex", "x", "-1", "1a", "300"};
  std::uniform_int_distribution<int> kind(0, 9), small(0, 9);
  std::uniform_int_distribution<size_t> other(0, std::size(kOthers) - 1);
  std::string script;
  for (int i = 0; i < answers; ++i) {
    if (i > 0) script += ',';
    script += kind(random) < 8 ? std::to_string(small(random)) : kOthers[other(random)];
  }
  return script;
}

// Where a walk may end, besides a result of 0 or more.
const std::set<int> kCodes = {VUMO_RETURN_TO_HOST,
                              VUMO_QUIT,
                              VUMO_RETURN_TO_MAIN_MENU,
                              VUMO_RETURN_TO_PREV_MENU,
                              kMenuClosed,
                              VUMO_RETURN_TO_CURR_MENU,
                              VUMO_RETURN_TO_SECOND_LEVEL_MENU,
                              VUMO_RETURN_TO_PREV_MENU_AND_SAVE};

// Three walks for each menu of each port.
void WalkEveryMenu(const char* machine, std::mt19937::result_type seed) {
  std::mt19937 random(seed);
  UseMachine(machine);
  StartMenus();
  const uint32_t ports = KAVU_GetAdapterList()->Count;
  for (const EntryMenu menu : kMenus) {
    for (uint32_t instance = 0; instance < ports; ++instance) {
      for (int walk = 0; walk < 3; ++walk) {
        const std::string script = RandomScript(random, 60);
        const Outcome run = RunMenuScript(menu, instance, script);
        EXPECT_TRUE(kCodes.contains(run.result) || run.result >= 0)
            << machine << " " << instance << " " << script << run;
      }
    }
  }
}

TEST(RandomAnswers, EndEveryMenuOfTheLab) { WalkEveryMenu("lab", 1); }

TEST(RandomAnswers, EndEveryMenuOfConvergedPorts) { WalkEveryMenu("converged", 2); }

TEST(RandomAnswers, EndEveryMenuOfOldPorts) { WalkEveryMenu("legacy", 3); }

// The menus that no export opens, among them those of the converged machine's FCoE engine.
TEST(RandomAnswers, EndTheMenusThatNoExportOpens) {
  const std::pair<const char*, std::function<int()>> kMenus[] = {
      {"diagnostics", DIAG_MENU_Display},
      {"NVRAM update", HBA_UPDATE_NVRAM_MENU_Display},
      {"template update", HBA_UPDATE_PARAMETERS_TEMPLATES_MENU_Display},
      {"preload update", HBA_UPDATE_FWAREA_MENU_Display},
      {"board config update", HBA_UPDATE_SERDES_PARAMS_MENU_Display},
      {"MPI update", HBA_UPDATE_MPI_CONFIG_MENU_Display},
      {"parameters of a chosen port", SET_HBA_PARAMS_MENU_Display},
      {"LUNs of all ports", HBA_LUN_LIST_Display_SelectAllHBAs},
      {"unbinding", UnbindTargetPersistBindingMenu},
      {"auto binding", AutoConfigureTargetPersistBindingPerHBA},
      {"key size", EDifConfigKeySizeRekeyGroupMenu},
      {"FCoE main menu", BuildFCoEMainMenu},
      {"engine utilities", Tolva_Utility_Menu_Display},
      {"engine parameters", [] { return HBAParamsMenu(&MenuEngine(4)); }},
      {"engine FCoE menu", [] { return FCoE_Menu(&MenuEngine(4)); }},
  };
  std::mt19937 random(4);
  UseMachine("converged");
  for (const auto& [name, menu] : kMenus) {
    for (int walk = 0; walk < 10; ++walk) {
      const std::string script = RandomScript(random, 60);
      const Outcome run = RunMenuScript(menu, script);
      EXPECT_TRUE(kCodes.contains(run.result) || run.result >= 0) << name << " " << script << run;
    }
  }
}

}  // namespace
}  // namespace kavu::test
