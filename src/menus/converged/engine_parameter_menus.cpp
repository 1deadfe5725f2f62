#include "menus/converged/engine_parameter_menus.h"

#include "command/state.h"
#include "command/user_parameters.h"
#include "frame/bits.h"
#include "frame/format.h"
#include "frame/input.h"
#include "frame/numbers.h"
#include "frame/scope_guard.h"
#include "frame/settings.h"
#include "inventory/adapter_list.h"
#include "inventory/records.h"
#include "menus/converged/engine_menus.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "tolva/parameter_report.h"
#include "tolva/parameters.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "FCoE Parameters";
constexpr char kPortSelectionTitle[] = "FCoE Port Selection";
constexpr size_t kMaskAnswerSize = 64;
constexpr size_t kFcMapAnswerSize = sizeof "0e:fc:00";

// What an item of the editing menu works on.
struct Editing {
  DeviceRecord& port;
  TolvaParams& params;
  int chip_port;

  MenuContext context() const { return WithFCoE(&port, chip_port); }
};

// The pending value, or else the chip's.
int Current(const char* alias, uint32_t on_chip) {
  const int pending = GetUserInputForTolvaParams(alias);
  return pending == kNotGiven ? static_cast<int>(on_chip) : pending;
}

// Makes the chosen item's value pending, and gives it; else a navigation code.
int ChoosePending(Menu menu, const char* alias, int current) {
  for (MenuItem& item : menu.items) item.text = MarkedIf(item.value == current, item.text);
  menu.items.push_back(BackItem(VUMO_RETURN_TO_CURR_MENU));
  menu.policy = kEngineMenuPolicy;
  const int choice = Choose(menu).code;
  if (choice >= 0) AddUserTolvaParamConfig(alias, choice);
  return choice;
}

int StayUnlessLeft(int choice) { return choice >= 0 ? VUMO_RETURN_TO_CURR_MENU : choice; }

int AskPending(const char* alias, uint32_t on_chip, const char* label, const char* subject,
               int max) {
  const int current = Current(alias, on_chip);
  const std::optional<int> value =
      AskNumber({.text = WithDefault(Format("Enter %s value [0-%d]", label, max), current),
                 .fallback = current,
                 .digits = std::to_string(max).size(),
                 .max = max,
                 .refusal = Format("FCoE %s value must be 0-%d\n", subject, max)});
  if (!value) return VUMO_QUIT;
  AddUserTolvaParamConfig(alias, *value);
  return VUMO_RETURN_TO_CURR_MENU;
}

int TolvaFCoECOSMenu(const Editing& editing) {
  return AskPending("CS", editing.params.cos, "FCoE COS", "COS", 7);
}

int TolvaRetryCountMenu(const Editing& editing) {
  return AskPending("RC", editing.params.retry_count, "Retry Count", "Retry Count", UINT8_MAX);
}

int TolvaTimeOutMenu(const Editing& editing) {
  return AskPending("MT", editing.params.chip_timeout, "Tolva Timeout", "Timeout", UINT16_MAX);
}

int TolvaFwUpdateTimeOutMenu(const Editing& editing) {
  constexpr char kSubject[] = "Firmware Update Timeout";
  return AskPending("UT", editing.params.update_timeout, kSubject, kSubject, UINT16_MAX);
}

int TolvaPortTypeMenu(const Editing& editing) {
  return StayUnlessLeft(
      ChoosePending({.title = "FCoE Port Type",
                     .context = editing.context(),
                     .items = {{"Access", kTolvaAccessPort}, {"Trunk", kTolvaTrunkPort}}},
                    "AT", Current("AT", editing.params.port_type)));
}

void ShowPauseMask(int mask) {
  constexpr char kRule[] = "=========================================";
  MenuPrint("Priority Flow Control Mask\n%s\n%s\n%s\n", kRule, PauseMaskText(mask).c_str(), kRule);
}

// Priority 7 comes first.
std::string MaskDigits(int mask) {
  std::string digits;
  for (size_t bit = iUserMask.size(); bit-- > 0;) digits += bit_tst(mask, bit) ? '1' : '0';
  return digits;
}

int TolvaPriorityPauseMaskMenu(const TolvaParams& params) {
  const int current = Current("PM", params.pause_mask);
  while (true) {
    ShowPauseMask(current);
    MenuPrint("Enter new Flow Control Mask in binary sequence [%s]: ", MaskDigits(current).c_str());
    const Answer<std::string> answer = VUMO_GetBinaryString(kMaskAnswerSize);
    if (IsEndOfInput()) return VUMO_QUIT;
    if (answer.status == kInputRefused) continue;

    int mask = current;
    if (answer.accepted()) {
      MenuPrint("New Priority Flow Control(binary sequence): %s\n", answer.value.c_str());
      mask = bin2dec(answer.value);
    }
    if (mask >= 0 && mask <= UINT8_MAX) {
      ShowPauseMask(mask);
      AddUserTolvaParamConfig("PM", mask);
      return VUMO_RETURN_TO_CURR_MENU;
    }
    MenuPrint("Priority Flow Control value must be 0 - FF\n");
  }
}

int TolvaPauseTypeMenu(const Editing& editing) {
  const int choice = ChoosePending({.title = "FCoE Pause Type",
                                    .context = editing.context(),
                                    .items = {{"Standard Pause", kTolvaStandardPause},
                                              {"Priority Flow Control", kTolvaPriorityPause}}},
                                   "PT", Current("PT", editing.params.pause_type));
  return choice == kTolvaPriorityPause ? TolvaPriorityPauseMaskMenu(editing.params)
                                       : StayUnlessLeft(choice);
}

int TolvaFCoEConfigMenu(const Editing& editing) {
  const bool has_t11 = editing.params.fcoe_config_enable != 0;
  int current = Current("FC", editing.params.fcoe_config);
  if (!has_t11 && current == kTolvaT11Frames) current = kTolvaPreT11Frames;
  return StayUnlessLeft(
      ChoosePending({.title = "FCoE FCOE Config",
                     .context = editing.context(),
                     .items = {{kPreT11Text, kTolvaPreT11Frames},
                               {.text = kT11Text, .value = kTolvaT11Frames, .shown = has_t11}}},
                    "FC", current));
}

std::optional<PortId> AskFcMap(const PortId& current) {
  while (true) {
    const Answer<std::string> answer = VUMO_GetDefaultString(
        kFcMapAnswerSize, Format("Enter FC Map Address [%s]: ", ColonHex(current).c_str()));
    if (IsEndOfInput()) return std::nullopt;
    if (answer.status == kInputEmpty) return current;
    if (const std::optional<PortId> map = PortIDatoi(answer.value)) return map;
    MenuPrint("Invalid FC Map address!\n");
  }
}

int TolvaFCMapMenu(const Editing& editing) {
  const bool pending = GetUserInputForTolvaParams("FM") != kNotGiven;
  std::optional<PortId> map = AskFcMap(pending ? command.g_TolvaFCMap : editing.params.fc_map);
  if (!map) return VUMO_QUIT;
  AddUserTolvaParamConfig("FM", 1);
  if (*map == PortId{}) {
    map = kDefaultFcMap;
    MenuPrint("Reversed to default FC Map %s\n", ColonHex(*map).c_str());
  }
  command.g_TolvaFCMap = editing.params.fc_map = *map;
  return VUMO_RETURN_TO_CURR_MENU;
}

int TolvaApplyChangesMenu(const Editing& editing) {
  TolvaParams& params = editing.params;
  if (!IsTolvaConfigChanged(params)) {
    SayNoChanges();
  } else if (UpdateUserTolvaParamsConfig(editing.port, params) == kOk) {
    const int chip_port = static_cast<int>(params.port_selection);
    const char* in_force = "";
    if (UpdateTolvaParams(editing.port, params, chip_port, &in_force) == kOk) {
      MenuPrint("Tolva Configuration updated successfully!");
    } else {
      MenuPrint("Failed to apply new Tolva settings!");
      if (*in_force) MenuPrint("\n%s", in_force);
    }
  }
  return AfterPause(VUMO_RETURN_TO_PREV_MENU);
}

struct EditingItem {
  const char* text;
  int (*edit)(const Editing& editing);
  const char* key = nullptr;
};

constexpr EditingItem kPortType = {"Port Type", TolvaPortTypeMenu};
constexpr EditingItem kPauseType = {"Pause Type", TolvaPauseTypeMenu};
constexpr EditingItem kCos = {"FCoE COS", TolvaFCoECOSMenu};
constexpr EditingItem kRetryCount = {"Retry Count", TolvaRetryCountMenu, kTolvaRetryCountKey};
constexpr EditingItem kUpdateTimeout = {"Firmware Update Timeout (100ms)", TolvaFwUpdateTimeOutMenu,
                                        kTolvaUpdateTimeoutKey};
constexpr EditingItem kTimeout = {"Tolva Timeout (100ms)", TolvaTimeOutMenu, kTolvaTimeoutKey};
constexpr EditingItem kFrameFormat = {"FCoE Config", TolvaFCoEConfigMenu,
                                      "node.tolva.params.fcoeconfig.enable"};
constexpr EditingItem kFcMap = {"FC Map", TolvaFCMapMenu, kTolvaFcMapKey};
constexpr EditingItem kSave = {"Save Changes", TolvaApplyChangesMenu};

enum class Offer { kBySettings, kAll };

int RunEditingMenu(const Editing& editing, std::initializer_list<EditingItem> items, Offer offer,
                   const char* last_item) {
  Menu menu{.title = kTitle, .context = editing.context(), .policy = kEngineMenuPolicy};
  for (const EditingItem& item : items) {
    menu.items.push_back({.text = item.text,
                          .action = [&] { return item.edit(editing); },
                          .shown = offer == Offer::kAll || !item.key || IsSettingOn(item.key)});
  }
  menu.items.push_back({last_item, VUMO_RETURN_TO_PREV_MENU});
  const ScopeGuard drop_pending(InitializeTolvaParamTable);
  return RunMenu(menu, LeavesMenu);
}

// Runs `use` for one chip port after another, until the user goes back.
int ForChosenPorts(DeviceRecord& port, int (*use)(DeviceRecord& port, int chip_port)) {
  while (true) {
    const int chip_port = TolvaPortSelectionTypeMenu(port, false);
    if (chip_port < 0) return chip_port;
    if (const int result = use(port, chip_port); LeavesAllMenus(result)) return result;
  }
}

int DisplaySettings(DeviceRecord& port, int chip_port) {
  return AfterPause(DisplayTolvaParameters(&port, chip_port));
}

}  // namespace

int MENU_Tolva_Parameters(DeviceRecord& port) {
  return RunUntilBack(
      {.title = kTitle,
       .context = WithHBA(&port),
       .items = {{.text = "Display Settings",
                  .action = [&] { return ForChosenPorts(port, DisplaySettings); }},
                 {.text = "Change Settings",
                  .action = [&] { return ForChosenPorts(port, ConfigTolvaParametersMenu); },
                  .shown = isAdapterSupported(port)}},
       .policy = {.on_back = VUMO_RETURN_TO_MAIN_MENU, .takes_exits = false}},
      VUMO_RETURN_TO_SECOND_LEVEL_MENU);
}

int TolvaPortSelectionTypeMenu(DeviceRecord& port, bool one_based) {
  const int first = one_based ? 1 : 0;
  return MENU_Display({
      .title = kPortSelectionTitle,
      .context = WithHBA(&port),
      .items = {{"Port 0", first},
                {"Port 1", first + 1},
                BackItem(VUMO_RETURN_TO_SECOND_LEVEL_MENU)},
      .policy = kEngineMenuPolicy,
  });
}

int ConfigTolvaParametersMenu(DeviceRecord& port, int chip_port) {
  if (!isAdapterSupported(port)) {
    MenuPrint("Current HBA is not supported!\n");
    return VUMO_RETURN_TO_PREV_MENU;
  }
  InitializeTolvaParamTable();
  TolvaParams params;
  if (GetTolvaParams(port, params, chip_port) != kOk) {
    SayAndPause("Unable to retrieve current FCoE Engine parameters of this HBA %u!\n",
                port.instance);
    return VUMO_RETURN_TO_PREV_MENU;
  }
  return RunEditingMenu({port, params, chip_port},
                        {kPortType, kPauseType, kCos, kRetryCount, kUpdateTimeout, kTimeout,
                         kFrameFormat, kFcMap, kSave},
                        Offer::kBySettings, kReturnToPreviousMenu);
}

int TolvaParamsActionMenu(DeviceRecord& port, TolvaParams& params, int chip_port) {
  return RunEditingMenu(
      {port, params, chip_port},
      {kPortType, kPauseType, kCos, kFrameFormat, kRetryCount, kUpdateTimeout, kTimeout, kSave},
      Offer::kAll, "Abort Changes");
}

int TolvaPortSelectionMenu(const TolvaParams& params) {
  return StayUnlessLeft(
      ChoosePending({.title = kPortSelectionTitle, .items = {{"Port 0", 0}, {"Port 1", 1}}}, "PS",
                    Current("PS", params.port_selection)));
}

}  // namespace kavu
