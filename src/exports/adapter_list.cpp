// Exports: the adapter entry list.
#include "exports/forward.h"
#include "frame/status.h"
#include "inventory/port_status.h"
#include "inventory/records.h"
#include "inventory/targets.h"

using namespace kavu;

AdapterList* KAVU_GetAdapterList() { return &GetAdapterList(); }

AdapterEntry* KAVU_FindAdapterInAdapterListByWWN(const uint8_t* wwpn) {
  return wwpn ? FindAdapterInAdapterListByWWN(WwnFromHost(wwpn)) : nullptr;
}

AdapterEntry* KAVU_FindPhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry* vport) {
  return vport ? FindPhysicalAdapterEntryByVirtualPortInAdapterList(*vport) : nullptr;
}

uint32_t KAVU_GetAdapterPortStatus(const AdapterEntry* entry, char* text) {
  DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  // The entry of a port that could not be opened or read says so itself, and asks nothing.
  const std::string none = entry && IsUnreadAdapterEntry(*entry) ? FieldText(entry->Status) : "";
  const AdapterStatus status = port ? GetAdapterStatus(*port) : AdapterStatus{none, kPortDown};
  // A port that is there but could not be read is Unknown, not blank.
  CopyToHost(port ? ListedStatusText(status) : status.text, text, KAVU_PORT_STATUS_SIZE);
  return status.word;
}

uint8_t KAVU_GetAdapterConnectionMode(const AdapterEntry* entry) {
  constexpr uint8_t kUnknownMode = 2;
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return port ? static_cast<uint8_t>(GetAdapterConnectionMode(*port)) : kUnknownMode;
}

int KAVU_GetDrvAttributes(const AdapterEntry* entry, uint32_t* attributes) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (!port) return kAdapterNotFound;
  if (attributes) *attributes = port->DeviceDriverProperty.attributes;
  return 0;
}

uint32_t KAVU_GetTotalTargetCount() { return GetTotalTargetCount(); }
