// Exports: the personality of a Kesra adapter, and the reports on converged ports.
#include "exports/forward.h"
#include "frame/status.h"
#include "tables/board/dcbx_tlv.h"
#include "tables/board/fcoe_info.h"
#include "tables/board/personality.h"
#include "tables/feature_mask.h"

using namespace kavu;

namespace {

// Reads one byte of the entry's port, and prints nothing.
int Query(const AdapterEntry* entry, int (&read)(const DeviceRecord&, uint8_t&), uint8_t* answer) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (port == nullptr) return kAdapterNotFound;
  uint8_t unwanted = 0;
  return read(*port, answer ? *answer : unwanted);
}

}  // namespace

int KAVU_GetAdapterFeatureMask(const AdapterEntry* entry, uint8_t* mask) {
  return Query(entry, GetAdapterFeatureMask, mask);
}

int KAVU_GetAdapterFeatureConfig(const AdapterEntry* entry, uint8_t* personality) {
  return Query(entry, GetAdapterFeatureConfigArea, personality);
}

int KAVU_ChangeAdapterFeatureConfig(const AdapterEntry* entry, uint8_t personality) {
  return ForPort(entry, ChangeAdapterActiveFeatureConfig, personality);
}

uint8_t KAVU_CheckKesraPersonalityChangeUserOption(const AdapterEntry* entry) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return port != nullptr && CheckKesraPersonalityChangeOption(*port);
}

int KAVU_DisplayCNAGeneralInfo(const AdapterEntry* entry, int header, int footer) {
  return ForPort(entry, DisplayCNAGeneralInfo, header != 0, footer != 0);
}

int KAVU_GetCnaDcbxParametersInfo(const AdapterEntry* entry, uint16_t display_type, int header,
                                  int footer) {
  return ForPort(entry, GetCnaDcbxParametersInfo, display_type, header != 0, footer != 0);
}
