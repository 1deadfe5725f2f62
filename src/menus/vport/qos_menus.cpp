#include "menus/vport/qos_menus.h"

#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/chip_set.h"
#include "inventory/device_list.h"
#include "inventory/lifecycle.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/vport/vport_lists.h"
#include "vport/qos/bandwidth_lists.h"
#include "vport/qos/port_queries.h"
#include "vport/qos/validation.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

constexpr ChipSet kQoSChips = {kChip2532, kChip8001, kChip8031, kChip2031, kChipFenno, kChipZolt};

constexpr char kPriorityTitle[] = "QoS Priority Menu";
constexpr char kBandwidthTitle[] = "QoS Bandwidth";
constexpr MenuPolicy kStayOnBack = {.on_back = VUMO_RETURN_TO_CURR_MENU};
constexpr size_t kPercentageInputSize = 4;

// From the settings of one port: the user wants to give it a value.
constexpr int kSetQoSValue = -28;

bool LeavesQoSMenu(int code) { return code == VUMO_RETURN_TO_CURR_MENU || LeavesAllMenus(code); }

Menu VportMenu(const AdapterEntry& vport, int type, std::vector<MenuItem> items) {
  return {.title = type == kQoSByBandwidth ? kBandwidthTitle : kPriorityTitle,
          .context = WithAdapterEntry(&vport),
          .items = std::move(items),
          .policy = kStayOnBack};
}

struct StateSwitch {
  const char* on;
  const char* off;
  bool (*get)(const AdapterEntry&, QoSOwner);
  int (*set)(const AdapterEntry&, bool, QoSOwner);
  uint16_t AdapterEntry::*field;
};
constexpr StateSwitch kEnableSwitch = {"Enable", "Disable", GetQoSEnableState, SetQoSEnableState,
                                       &AdapterEntry::QoSSettingEnable};
constexpr StateSwitch kLockSwitch = {"Lock", "Unlock", GetQoSLockState, SetQoSLockState,
                                     &AdapterEntry::QoSSettingLock};

// After a choice, what storing the state gave.
int ChooseState(AdapterEntry& vport, int type, const StateSwitch& state) {
  const bool on = state.get(vport, QoSOwner::kVirtualPort);
  const int chosen = MENU_Display(
      VportMenu(vport, type, {{MarkedIf(on, state.on), 1}, {MarkedIf(!on, state.off), 0}}));
  if (chosen < 0) return chosen;
  vport.*state.field = static_cast<uint16_t>(chosen);
  g_bQoSConfigChanged = true;
  return state.set(vport, chosen != 0, QoSOwner::kVirtualPort);
}

int QoSEnableDisableSettingMenu(AdapterEntry& vport, int type) {
  return ChooseState(vport, type, kEnableSwitch);
}

int QoSLockUnlockSettingMenu(AdapterEntry& vport, int type) {
  if (GetQoSEnableState(vport)) return ChooseState(vport, type, kLockSwitch);
  MenuPrint("QoS settings is currently disabled for this vPort");
  return kQoSDisabled;
}

void SayState(const AdapterEntry& vport, const char* state) {
  MenuPrint("QoS settings of vPort %s is currently %s\n", ColonHex(vport.WWPN).c_str(), state);
}

// Another process may have changed the states since the menu was shown.
int CheckvPortEnableStatus(const AdapterEntry& vport) {
  const bool enabled = GetQoSEnableState(vport);
  if (enabled && !GetQoSLockState(vport)) return 0;
  SayState(vport, enabled ? "locked" : "disabled");
  return enabled ? kQoSLocked : kQoSDisabled;
}

int vPortQoSConfigMenu(AdapterEntry& vport, int type) {
  const bool enabled = GetQoSEnableState(vport);
  return MENU_Display(
      VportMenu(vport, type,
                {{.text = "Enable/Disable QoS",
                  .action = [&] { return QoSEnableDisableSettingMenu(vport, type); }},
                 {.text = "Lock/Unlock QoS",
                  .action = [&] { return QoSLockUnlockSettingMenu(vport, type); },
                  .shown = enabled},
                 {.text = type == kQoSByBandwidth ? "Set QoS Bandwidth" : "Set QoS Priority",
                  .action = [&] { return CheckvPortEnableStatus(vport) == 0 ? kSetQoSValue : 0; },
                  .shown = enabled && !GetQoSLockState(vport)}}));
}

int ApplyValue(const AdapterEntry& vport, int value) {
  if (!QoSListInitialized) InitializeQoSList();
  bool taken = false;
  return AutoAdjustAndUpdateQoS(vport, vport.QoSType, value, taken);
}

// Every way out without a choice counts as going back.
int SetvPortPriorityQoSMenu(AdapterEntry& vport) {
  const int level = MENU_Display(
      VportMenu(vport, kQoSByPriority,
                {{"Low", kPriorityLow}, {"Medium", kPriorityMedium}, {"High", kPriorityHigh}}));
  if (level < 0) {
    if (QoSListInitialized) FreeQoSList();
    return VUMO_RETURN_TO_PREV_MENU;
  }
  vport.QoSVal = static_cast<uint16_t>(level);
  vport.QoSType = kQoSByPriority;
  vport.QoSBandwidthType = 0;
  return ApplyValue(vport, level);
}

// Nothing at the end of input.
std::optional<int> QoSSettingsPromptMenu(const AdapterEntry& vport) {
  while (!IsEndOfInput()) {
    const int largest = GetMaxQoSBandWidthValue(WwpnOf(vport), kQoSByBandwidth);
    MenuPrint("\n\tEnter Bandwidth Percentage [0-%d%%] [%d%%]: ", largest, vport.QoSVal);
    const Answer<int> answer = VUMO_GetDefaultMenuUserInput(vport.QoSVal, kPercentageInputSize);
    if (!answer.accepted()) continue;
    if (answer.value <= largest) return answer.value;
    MenuPrint("Invalid QoS bandwith percentage settings (%d%%)!", answer.value);
  }
  return std::nullopt;
}

int SetvPortBandwidthTypeQoSMenu(AdapterEntry& vport) {
  // A port that has not been discovered yet is passed over; the result leads to the refresh.
  if (!FindDeviceInDeviceListByAdapterEntry(&vport)) return 0;
  const auto percent = QoSSettingsPromptMenu(vport);
  if (!percent) return VUMO_RETURN_TO_PREV_MENU;
  vport.QoSType = kQoSByBandwidth;
  vport.QoSBandwidthType = kBandwidthAsPercentage;
  return ApplyValue(vport, *percent);
}

void SayFailure(const AdapterEntry& vport, int status) {
  if (status == kQoSDisabled) return SayState(vport, "disabled");
  MenuPrint("%s", QoSFailureText(WwpnOf(vport), status).c_str());
}

// Until the user leaves the port's settings, or has given it a value.
int ConfigureVport(AdapterEntry& vport, int type) {
  while (true) {
    const int result = vPortQoSConfigMenu(vport, type);
    if (LeavesQoSMenu(result)) return result;
    if (result == kSetQoSValue) break;
    if (result != 0) SayFailure(vport, result);
  }
  const int result = type == kQoSByBandwidth ? SetvPortBandwidthTypeQoSMenu(vport)
                                             : SetvPortPriorityQoSMenu(vport);
  if (result == 0) {
    g_bQoSConfigChanged = true;
  } else if (result != VUMO_RETURN_TO_PREV_MENU) {
    SayFailure(vport, result);
  }
  return VUMO_RETURN_TO_CURR_MENU;
}

// A type other than that of the ports is a change too.
bool NoteChanges(const DeviceRecord& port, int type) {
  if (IsQoSTypeChanged(port, type)) g_bQoSConfigChanged = true;
  return g_bQoSConfigChanged;
}

void ApplySettings(const DeviceRecord& port, int type) {
  if (UpdateQoSForVPortsPerHBA(port, type) == 0) {
    SayAndPause("Changes in QoS settings have been applied to selected vPort(s)");
  } else {
    SayAndPause(
        "Unable to apply new QoS settings to selected vPorts.\nPossible causes are:\n"
        "    1. Incorrect/old Firmware Preload Table is loaded for the specific adapter type\n"
        "    2. The current O/S does not support MSI-X!\n"
        "    3. Insufficient system resources to support QoS!");
  }
  FreeQoSList();
}

// Every way out of the list of shares, even a quit, leads just one menu up.
int ConfigureVports(DeviceRecord& port, int type) {
  const bool shares = type == kQoSByBandwidth;
  while (true) {
    const auto [result, vport] = MENU_Display_VPorts_QoS_Selection(
        port, shares ? "QoS Bandwidth Percentage Menu" : kPriorityTitle);
    if (vport) {
      if (const int code = ConfigureVport(*vport, type); LeavesAllMenus(code)) return code;
    } else if (result != kApplyQoS) {
      return !shares && LeavesAllMenus(result) ? result : VUMO_RETURN_TO_CURR_MENU;
    } else if (NoteChanges(port, type)) {
      ApplySettings(port, type);
      return VUMO_RETURN_TO_CURR_MENU;
    } else {
      SayNoChanges();
      PressEnter();
    }
  }
}

int VirtualPortQoSMenu(DeviceRecord& port, int type) {
  if (type == kQoSByPriority) return ConfigureVports(port, type);
  return RunMenu({
      .title = kBandwidthTitle,
      .context = WithHBA(&port),
      .items = {{.text = "Bandwidth Percentage",
                 .action = [&] { return ConfigureVports(port, type); }}},
      .policy = {.on_back = VUMO_RETURN_TO_CURR_MENU, .refusal = Refusal::kSilent},
  });
}

// The chosen type, or a navigation code.
int BuildQoSTypeConfigMenu(DeviceRecord& port, int current) {
  return MENU_Display({
      .title = "NPIV QoS ",
      .context = WithHBA(&port),
      .items = {{MarkedIf(current == kQoSByPriority, "QoS Priority"), kQoSByPriority},
                {MarkedIf(current == kQoSByBandwidth, "QoS Bandwidth"), kQoSByBandwidth}},
      .policy = kStayOnBack,
  });
}

void OfferRediscovery() {
  if (!g_bQoSConfigChanged) return;
  const int answer = AskToRefresh().value;
  if (answer < 0 || answer > kNo) RefuseSelection();
  if (answer != kYes) return;
  DRELReinitializeDevices();
  if (QoSListInitialized) FreeQoSList();
  g_bQoSConfigChanged = false;
}

}  // namespace

int QoSMenu(DeviceRecord* port) {
  if (!port) return VUMO_RETURN_TO_HOST;
  if (isVirtualPortHBA(*port)) {
    SayNotOnVirtualPort(*port);
    return VUMO_RETURN_TO_HOST;
  }
  if (!kQoSChips.Has(port->chip_type())) {
    SayOptionUnsupported(*port, DisplayModel(*port));
    return VUMO_RETURN_TO_HOST;
  }
  while (true) {
    const int choice = BuildQoSTypeConfigMenu(*port, GetCurrentAdapterQoSType(*port));
    if (choice == VUMO_QUIT) return choice;
    if (choice < 0) {
      OfferRediscovery();
      return choice == VUMO_RETURN_TO_MAIN_MENU ? choice : VUMO_RETURN_TO_HOST;
    }
    SetAdapterListQoSType(port->wwpn(), choice);
    const int result = VirtualPortQoSMenu(*port, choice);
    NoteChanges(*port, choice);
    if (LeavesAllMenus(result)) return result;
  }
}

}  // namespace kavu
