#include "menus/diagnostics/target_menus.h"

#include "command/state.h"
#include "diag/exclusions.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/parameters.h"
#include "frame/console.h"
#include "menus/select/targets.h"

namespace kavu {
namespace {

bool IsListed(const TargetRecord& target) {
  return FindDeviceInDisableDiagList(target.wwpn()) != nullptr;
}

int ToggleExclusions(DeviceRecord& port) {
  while (true) {
    PrintDisableDiagDeviceList();
    const Pick pick = MENU_Display_Select_Targets_to_Diagnostics_For_HBA(port, IsListed);
    if (pick.result == kNoTargets) {
      vumoPrint("No fabric attached devices on selected HBA %u!", port.instance);
      return VUMO_RETURN_TO_HOST;
    }
    if (!pick.target) return ToHost(pick.result);
    if (IsListed(*pick.target)) {
      DeleteDeviceFromDisableDiagList(pick.target->wwpn());
    } else {
      AddDeviceToDisableList(pick.target->wwpn(), CountDisableDiagDeviceList());
    }
  }
}

void QueueDestination(const Wwn& name) {
  const auto setting = [](const char* alias) -> uint32_t {
    return GetUserDiagnosticsElsEchoParamValue(alias);
  };
  const auto interval = static_cast<uint8_t>(setting("-I"));
  if (!FindDestTargetInDiagnosticsList(name)) {
    AddDiagnosticsElsEchoPingDestList(name, {}, interval, setting("-L"), setting("-C"));
    return;
  }
  UpdateEntryInDestinationTargetList({.payload_size = setting("-L"),
                                      .interval = interval,
                                      .count = setting("-C"),
                                      .on_error = setting("-E"),
                                      .port_name = name});
}

}  // namespace

int SelectDevicesForReadWriteBufferTest(DeviceRecord* port) {
  command.bReadWriteBufferTest = port != nullptr;
  return port ? SelectDiagnosticEchoPingDestinationTargetMenu(*port) : VUMO_RETURN_TO_HOST;
}

int SelectDiagnosticEchoPingDestinationTargetMenu(DeviceRecord& port) {
  const int result = ToggleExclusions(port);
  command.bReadWriteBufferTest = false;
  return result;
}

int MENU_Display_Diagnostics_EchoPing_Targets_in_HBA(DeviceRecord* port) {
  if (!port) return VUMO_RETURN_TO_PREV_MENU;
  const DestinationPick pick = MENU_Display_Select_Destination_WWN_For_HBA(*port);
  pick.result < 0 ? FreeDiagnosticsElsEchoPingList() : QueueDestination(pick.name);
  return pick.result;
}

}  // namespace kavu
