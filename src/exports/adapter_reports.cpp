// Exports: the reports on an adapter port, and its beacon.
#include "exports/forward.h"
#include "frame/log.h"
#include "frame/status.h"
#include "info/adapter_beacon.h"
#include "info/all_information.h"
#include "info/fce_trace.h"
#include "info/general_info.h"
#include "info/port_congestion.h"
#include "info/vpd_report.h"
#include "report/port_listing.h"
#include "zdm/beacon.h"

using namespace kavu;

int KAVU_DisplayCorvaneDevices() { return Reported(DisplayCorvaneDevices); }

int KAVU_DisplayAllInformation() { return Reported(DisplayAllInformation); }

int KAVU_DisplayAllInformationByDevNum(uint32_t instance) {
  return Reported(DisplayAllInformationByDevNum, instance);
}

int KAVU_DisplayAllInformationByDevWWPN(const uint8_t* wwpn) {
  return Reported(DisplayAllInformationByDevWWPN, WwnFromHost(wwpn));
}

uint32_t KAVU_DisplayAllHBAGeneralInfo() { return Reported(DisplayAllHBAGeneralInfo); }

uint32_t KAVU_DisplayHBAGeneralInfoByDevNum(uint32_t instance) {
  return Reported(DisplayHBAGeneralInfoByDevNum, instance);
}

uint32_t KAVU_DisplayHBAGeneralInfoByDevWWPN(const uint8_t* wwpn) {
  return Reported(DisplayHBAGeneralInfoByDevWWPN, WwnFromHost(wwpn));
}

uint32_t KAVU_DisplayAdapterGeneralInformation(uint32_t instance) {
  return Reported(DisplayHBAGeneralInformation, instance);
}

int KAVU_GetAllHBAsVPDData() { return Reported(GetAllHBAsVPDData); }

int KAVU_GetHBAVPDData(const AdapterEntry* entry) { return ForPort(entry, GetHBAVPDData); }

int KAVU_XML_EmitAllHBAsVPDData() { return Reported(XML_EmitAllHBAsVPDData); }

int KAVU_XML_EmitHbaVPDInfo(const AdapterEntry* entry, uint32_t document, uint32_t adapter) {
  if (const std::optional<int> refusal = RefuseUnreadEntry(entry)) return *refusal;
  if (const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry)) {
    return XML_EmitHbaVPDInfo(*port, {.document = document != 0, .adapter = adapter != 0});
  }
  xml::Document().Fail(kAdapterNotFoundText);
  return kAdapterNotFound;
}

int KAVU_DisplayAdapterSanCongMgmtStatus(const AdapterEntry* entry) {
  DeviceRecord* const port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (port == nullptr) return kAdapterNotFound;
  return Reported([&] {
    DisplayAdapterSCMInfo(*port);
    DisplayAdapterIOThrottlingStatus(*port);
    DisplayAdapterVirtualLaneStatus(*port);
    return kOk;
  });
}

uint32_t KAVU_GetAdapterFCETrace(const AdapterEntry* entry, const char* file_name) {
  return ForPort(entry, GetAdapterFCTrace, file_name);
}

uint32_t KAVU_GetOSBeaconDefine(int kind) {
  constexpr uint32_t kBeaconUndefined = 0x01ED0000;
  constexpr uint32_t kStates[] = {zdm::kBeaconOff, zdm::kBeaconOn, kBeaconUndefined,
                                  kBeaconStateUnsupported};
  return static_cast<size_t>(kind) < std::size(kStates) ? kStates[kind] : zdm::kBeaconOff;
}

int KAVU_GetAdapterBeaconStatus(const AdapterEntry* entry, uint32_t* state) {
  const DeviceRecord* const port = FindDeviceInDeviceListByAdapterEntry(entry);
  uint32_t found = kBeaconStateUnknown;
  const int result = port ? GetAdapterBeaconStatus(*port, found) : kAdapterNotFound;
  if (state != nullptr) *state = found;
  return result;
}

int KAVU_UpdateAdapterBeacon(const AdapterEntry* entry, uint32_t state) {
  if (const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry)) {
    return UpdateAdapterBeacon(*port, state);
  }
  Trace(kAdapterNotFoundText);
  return kAdapterNotFound;
}
