#include "menus/vport/npiv_menus.h"

#include <algorithm>

#include "frame/format.h"
#include "frame/settings.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/records.h"
#include "inventory/versions.h"
#include "inventory/virtual_ports.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/refresh_request.h"
#include "menus/vport/vport_lists.h"
#include "vport/npiv/creation.h"
#include "vport/npiv/deletion.h"
#include "vport/npiv/listing.h"
#include "vport/npiv/names.h"
#include "vport/npiv/request.h"

namespace kavu {

bool g_bVirtualPortConfigChanged = false;

namespace {

constexpr char kCreateTitle[] = "Create vPorts";
constexpr char kDeleteTitle[] = "Delete vPorts";
constexpr char kBindTitle[] = "Bind vPorts to VF";
constexpr size_t kCountInputSize = 4;

// After a change, asks for a refresh. Yes gives the main menu and No gives `if_declined`. Any other
// answer gives nothing, and is refused aloud if it `is_invalid`.
std::optional<int> OfferRefresh(int if_declined, bool (*is_invalid)(Answer<int> answer)) {
  if (!g_bVirtualPortConfigChanged) return std::nullopt;
  const Answer<int> answer = AskToRefresh();
  if (answer.value == kYes) {
    SetRefreshAdapterListOption(true);
    g_bVirtualPortConfigChanged = false;
    return VUMO_RETURN_TO_MAIN_MENU;
  }
  if (answer.value == kNo) {
    MenuPrint(
        "It is strongly recommended that a manual refresh to be done at this time to ensure a "
        "duplicate WWN is not already created or the max number of vPorts have been created!");
    return if_declined;
  }
  if (is_invalid(answer)) RefuseSelection();
  return std::nullopt;
}

// Lets the user mark ports until he proceeds with some, or leaves.
int MarkVports(DeviceRecord& port, const char* title) {
  while (true) {
    const int result = MENU_Display_MultiVPorts_Selection(port, title);
    if (result == kNoVports) return VUMO_RETURN_TO_PREV_MENU;
    if (result == kProceed || LeavesMenu(result)) return result;
    if (result == kNoVportMarked) {
      MenuPrint("No virtual port was selected. Please check your input!\n");
    }
  }
}

// 0 when the port is full.
int GetMaxvPortsCreateMenu(const DeviceRecord& port) {
  SetMaxSupportedVPortsByDriver();
  const int available = GetNumberOfAvailableVports(port);
  while (available > 0 && !IsEndOfInput()) {
    MenuPrint("Number of vPort(s) to generate (1-%d) [%d]: ", available, available);
    const Answer<int> answer = VUMO_GetDefaultMenuUserInput(available, kCountInputSize);
    if (!answer.accepted()) {
      MenuPrint("Invalid request (%d), please check your inputs!\n", answer.value);
    } else if (answer.value <= available) {
      return answer.value;
    }
  }
  return 0;
}

int ChooseCount(const DeviceRecord& port, int& count) {
  count = GetMaxvPortsCreateMenu(port);
  if (count < 1) {
    SayPortIsFull(port);
  } else {
    MenuPrint("Updating number of vPort(s) to be generated to %d..., done\n", count);
  }
  return 0;
}

int BuildAdapterGenerateVPortsMenu(DeviceRecord& port) {
  int result = VUMO_RETURN_TO_CURR_MENU;
  while (result == VUMO_RETURN_TO_CURR_MENU) result = MENU_VPortsDisplayMenu(port, kCreateTitle);
  return result;
}

// One change, as on the command line: a port that was not made takes back those made before it.
void CreateProposedVports(const DeviceRecord& port) {
  const int count = GetNumberOfVPortWWN();
  BatchTally tally = {.say_invalid_name = SayInvalidName};
  const int result = CreateProposedVports(port, count, tally);
  if (tally.made > 0) g_bVirtualPortConfigChanged = true;
  if (result != 0 || !tally.last_named) return;
  SayAndPause(
      "Configuration changed, %d new vPort(s) have been created successfully. A manual refresh is "
      "needed at this time to ensure a duplicate WWN is not already created or the max number of "
      "vPorts have been created!\n ",
      count);
}

int Generate(DeviceRecord& port, int& count) {
  const int available = GetNumberOfAvailableVports(port);
  count = std::min(count, available);
  if (count < 1) {
    SayPortIsFull(port);
    PressEnter();
    return 0;
  }
  populateVPortWWNArray(port.wwpn(), count, available, ConfiguredNameSource());
  const int result = BuildAdapterGenerateVPortsMenu(port);
  if (result == kProceed) CreateProposedVports(port);
  initVPortWWNArray();
  return result;
}

// Null when the user leaves.
const UserVSANOption* vSANsDisplayMenu(DeviceRecord& port, const std::string& title) {
  Menu menu{.title = title, .context = WithHBA(&port), .policy = {.takes_exits = false}};
  for (const UserVSANOption& fabric : GetUserVSANList()) {
    menu.items.push_back({Format("VF (%d)", fabric.vsan_id), fabric.vsan_id});
  }
  menu.items.push_back(BackItem());
  const int id = MENU_Display(menu);
  return FindFirst(GetUserVSANList(), [&](const auto& fabric) { return fabric.vsan_id == id; });
}

bool Confirm(const std::string& question) {
  while (!IsEndOfInput()) {
    const int answer = AskPlainYesOrNo(question).value;
    if (answer == kYes || answer == kNo) return answer == kYes;
    if (answer <= 0) RefuseSelection();
  }
  return false;
}

std::string Described(const AdapterEntry& vport) {
  return Format("vPort %d (%s)", vport.VPortId, ColonHex(vport.WWPN).c_str());
}

// Changes the fabric and, when that works, the port's entry.
bool Rebind(const AdapterEntry& vport, int vsan_id, int qos, FabricCommand request) {
  const int32_t ids[] = {vport.VPortId};
  if (AddUserVSANParameters(vsan_id, qos, ids, request) != 0) return false;
  UpdatevPortBoundvSANId(vport, request == FabricCommand::kBind ? vsan_id : kNoBoundFabric);
  return true;
}

void Bind(DeviceRecord& port, const AdapterEntry& vport) {
  const UserVSANOption* fabric = vSANsDisplayMenu(port, kBindTitle);
  if (!fabric || vport.Interface != zdm::kInterfaceVirtual) return;
  const int id = fabric->vsan_id;
  if (!Confirm(Format("Bind vPort %d to VF %d?", vport.VPortId, id))) return;
  const std::string name = Described(vport);
  if (const int bound = GetvPortBindingState(vport); bound != kNoBoundFabric) {
    SayAndPause("%s is currently bound to vF %d!\n", name.c_str(), bound);
  } else if (Rebind(vport, id, fabric->qos, FabricCommand::kBind)) {
    SayAndPause("Binding %s to vF %d (QoS=%d)..., done\n", name.c_str(), id, fabric->qos);
  } else {
    SayAndPause("Unable to bind %s to vF %d (QoS=%d)!\n", name.c_str(), id, fabric->qos);
  }
}

void Unbind(const AdapterEntry& vport) {
  const int id = GetvPortBindingState(vport);
  const std::string name = Described(vport);
  if (id == kNoBoundFabric) {
    SayAndPause("%s is not currently bound!\n", name.c_str());
  } else if (!Confirm(Format("Unbind vPort %d from VF %d?", vport.VPortId, id))) {
    PressEnter();
  } else if (Rebind(vport, id, 0, FabricCommand::kUnbind)) {
    SayAndPause("Unbinding %s from VF %d ..., done", name.c_str(), id);
  } else {
    SayAndPause("Unable to unbind %s from VF %d!\n", name.c_str(), id);
  }
}

bool DriverChangesVports(const DeviceRecord& port) {
  constexpr int kPartsOfOlderVersions = 5;
  const std::string version = port.driver_version();
  return !DetectLinuxVmWareDriver() && (isImprovedInboxPhase2DriverVersion(version) ||
                                        countTokenDriverVersion(version) > kPartsOfOlderVersions);
}

Menu MENU_BuildVirtualPortMenu(DeviceRecord& port) {
  const bool changes = isAdapterSupported(port) && DriverChangesVports(port);
  const bool binds = isAdapterSupported(port) && IsSettingOn("node.hba.virtual.vf.enable");
  return {
      .title = "N_Port ID Virtualization (NPIV)",
      .context = WithHBA(&port),
      .items = {{.text = "View vPorts Info",
                 .action = [&] { return ListVirtualPortsSelectionMenu(port); }},
                {.text = kCreateTitle,
                 .action = [&] { return CreateVirtualPortsSelectionMenu(port); },
                 .shown = changes},
                {.text = kDeleteTitle,
                 .action = [&] { return DeleteVirtualPortsSelectionMenu(port); },
                 .shown = changes},
                {.text = kBindTitle,
                 .action = [&] { return vSANsConfigMenu(port, FabricCommand::kBind); },
                 .shown = binds},
                {.text = "Unbind vPorts from VF",
                 .action = [&] { return vSANsConfigMenu(port, FabricCommand::kUnbind); },
                 .shown = binds}},
      .policy = {.on_back = VUMO_RETURN_TO_SECOND_LEVEL_MENU},
  };
}

// Says why, when the port has no such menu.
bool AdmitsVports(const DeviceRecord& port) {
  if (isKTR2431(port)) {
    SayOptionUnsupported(port, port.model());
  } else if (isVirtualPortHBA(port)) {
    SayNotOnVirtualPort(port);
  } else if (port.chip_type() < kChip2422) {
    SayOptionUnsupported(port, DisplayModel(port));
  } else {
    return true;
  }
  return false;
}

}  // namespace

int VirtualPortsMenu(DeviceRecord* port) {
  if (!port || !AdmitsVports(*port)) return VUMO_RETURN_TO_HOST;
  int result = 0;
  while (result != VUMO_RETURN_TO_SECOND_LEVEL_MENU && result != VUMO_RETURN_TO_MAIN_MENU) {
    if (const auto end = OfferRefresh(VUMO_RETURN_TO_HOST, [](auto) { return true; })) return *end;
    result = MENU_Display(MENU_BuildVirtualPortMenu(*port));
    if (result == VUMO_QUIT) return result;
  }
  return OfferRefresh(VUMO_RETURN_TO_HOST, [](auto answer) { return !answer.accepted(); })
      .value_or(ToHost(result));
}

int ListVirtualPortsSelectionMenu(DeviceRecord& port) {
  while (true) {
    if (const int result = MarkVports(port, "Display vPorts"); result != kProceed) return result;
    ParseVportParameters(VportCommand::kList, "all");
    ListVirtualPortsHBA(port);
    UpdateAllAdapterEntryNodesInAdapterList(port, 0);
    PressEnter();
  }
}

int CreateVirtualPortsSelectionMenu(DeviceRecord& port) {
  initVPortWWNArray();
  int count = 1;
  return RunMenu({
      .title = kCreateTitle,
      .context = WithHBA(&port),
      .items = {{.text = "Options", .action = [&] { return ChooseCount(port, count); }},
                {.text = "Generate", .action = [&] { return Generate(port, count); }}},
  });
}

int DeleteVirtualPortsSelectionMenu(DeviceRecord& port) {
  if (const int result = MarkVports(port, kDeleteTitle); result != kProceed) return result;
  ParseVportParameters(VportCommand::kDelete, "all");
  if (DeleteVirtualPortHBA(port) == 0) g_bVirtualPortConfigChanged = true;
  PressEnter();
  return VUMO_RETURN_TO_PREV_MENU;
}

int vSANsConfigMenu(DeviceRecord& port, FabricCommand request) {
  const ChipGeneration generation = Get4GbAnd8GbKTRType(port);
  if (generation != kGeneration4Gb && generation != kGeneration8432 &&
      generation != kGeneration8Gb) {
    return 0;
  }
  const bool bind = request == FabricCommand::kBind;
  while (true) {
    const auto [result, vport] =
        MENU_Display_VPorts_Selection(port, bind ? "Bind vPorts" : "Unbind vPorts");
    if (vport) {
      bind ? Bind(port, *vport) : Unbind(*vport);
      continue;
    }
    if (result == kNoVports) return VUMO_RETURN_TO_PREV_MENU;
    if (result == VUMO_QUIT) return result;
    return OfferRefresh(VUMO_RETURN_TO_SECOND_LEVEL_MENU,
                        [](auto answer) { return answer.value <= 0; })
        .value_or(result);
  }
}

}  // namespace kavu
