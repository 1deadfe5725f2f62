// Exports: virtual ports, virtual fabrics, QoS, per-target link speed, and their menus.
#include <cstddef>

#include "exports/menu_forward.h"
#include "menus/vport/link_speed_menus.h"
#include "menus/vport/npiv_menus.h"
#include "menus/vport/qos_menus.h"
#include "vport/link_speed.h"
#include "vport/npiv/listing.h"
#include "vport/qos/requests.h"
#include "vport/vsan/user_fabrics.h"

using namespace kavu;

static_assert(sizeof(UserVSANOption) == 520 && offsetof(UserVSANOption, vport_ids) == 8);

int KAVU_IsQoSSupportedDevice(uint16_t device_id) { return IsQoSSupportedDevice(device_id); }

int KAVU_CmdLineListVirtualPortsHBA(const AdapterEntry* entry) {
  return ForPort(entry, CmdLineListVirtualPortsHBA);
}

int KAVU_UpdateVirtualPorts(const AdapterEntry* entry) {
  return ForPort(entry, UpdateVirtualPorts);
}

int KAVU_UpdateVirtualFabrics(const AdapterEntry* entry) {
  return ForPort(entry, UpdateVirtualFabrics);
}

int KAVU_ListAllvSANs() { return AfterStart(ListAllvSANs); }

int KAVU_GetTotalvSANCount() { return GetTotalvSANCount(); }

UserVSANOption* KAVU_GetUserVSANList() {
  return GetUserVSANList().empty() ? nullptr : &GetUserVSANList().front();
}

int KAVU_PrintVSANInfo(const UserVSANOption* fabric) {
  return fabric ? AfterStart(PrintVSANInfo, *fabric) : -1;
}

int KAVU_GetFCTargetLinkSpeed(const AdapterEntry* entry, const uint8_t* target_wwpn,
                              uint32_t* code) {
  uint32_t unwanted = 0;
  return GetFCTargetLinkSpeed(FindDeviceInDeviceListByAdapterEntry(entry), WwnFromHost(target_wwpn),
                              code ? *code : unwanted);
}

int KAVU_SetFCTargetLinkSpeedSelectedTargets(const AdapterEntry* entry) {
  return ForPort(entry, SetFCTargetLinkSpeedSelectedTargets);
}

int KAVU_SetFCTargetLinkSpeedAllTargets(const AdapterEntry* entry) {
  return ForPort(entry, SetFCTargetLinkSpeedAllTargets);
}

int KAVU_SetFCTargetLinkSpeedAllTargetsAllHBAs() { return SetFCTargetLinkSpeedAllTargetsAllHBAs(); }

int KAVU_VirtualPortsMenu(const AdapterEntry* entry) { return ForMenu(entry, VirtualPortsMenu); }

int KAVU_QoSMenu(const AdapterEntry* entry) { return ForMenu(entry, QoSMenu); }

int KAVU_TargetLinkSpeedMenu(const AdapterEntry* entry) {
  return ForMenu(entry, TargetLinkSpeedMenu);
}
