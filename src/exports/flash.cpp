// Flash updates, the saving of flash, and image versions.
#include "exports/forward.h"
#include "flash/request.h"
#include "flash/save.h"
#include "flash/update.h"
#include "flash/versions/image_versions.h"
#include "flash/versions/memo_report.h"
#include "flash/versions/multiboot_version.h"
#include "flash/versions/version_reports.h"
#include "flash/wizard.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/port_status.h"
#include "kavu/kavu.h"

using namespace kavu;

namespace {

constexpr int kNoRoomForResult = 135;

// Hands the host the version that `read` stores in a text.
template <typename Reader>
int VersionToHost(char* text, int size, Reader read) {
  if (!text || size < 1) return kNoRoomForResult;
  std::string version;
  const int status = read(version);
  CopyToHost(version, text, size);
  return status;
}

}  // namespace

int KAVU_addUserOptionROMRequest(const char* keyword, const char* value) {
  if (!value) return addUserOptionROMRequest(TextFromHost(keyword));
  return addUserOptionROMRequest(TextFromHost(keyword), value);
}

int KAVU_UpdateOptionROMSingleHBA(const AdapterEntry* entry, const char* path,
                                  uint16_t* ports_updated, uint16_t disable_reset) {
  uint16_t unwanted = 0;
  return ForPort(entry, updateOptionROMSingleHBA, TextFromHost(path),
                 ports_updated ? *ports_updated : unwanted, true, disable_reset);
}

int KAVU_UpdateOptionROMAllHBAs(const char* path) {
  return updateOptionROMAllHBAs(TextFromHost(path), false, 0);
}

int KAVU_UpdateFlashWizardSingleHBA(const AdapterEntry* entry) {
  return ForPort(entry, updateFlashWizardSingleHBA);
}

int KAVU_UpdateFlashWizardAllHBAs(void) { return updateFlashWizardAllHBAs(); }

int KAVU_SaveFlashToFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, SaveFlashToFile, TextFromHost(path));
}

int KAVU_getImageVersionInFromFile(const char* path, FlashImageVersionRecord* versions) {
  return versions ? getImageVersionInFromFile(TextFromHost(path), *versions) : kNoRoomForResult;
}

int KAVU_GetAdapterMultibootImageVersion(const AdapterEntry* entry,
                                         FlashImageVersionRecord* versions) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (!port) return kAdapterNotFound;
  return versions ? GetExistingCNAFlashImageVersions(*port, *versions) : kNoRoomForResult;
}

int KAVU_GetFlashImageVersionPreUpdateInfo(const AdapterEntry* entry, const char* path,
                                           FlashImageVersionRecord* versions) {
  if (!versions) return kImageUnusable;
  return ForPort(entry, GetFlashImageVersionPreUpdateInfo, TextFromHost(path), *versions);
}

int KAVU_GetFlashFirmwareVersion(const AdapterEntry* entry, char* text, int size) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (!port) {
    Trace("GetAdapterFlashFirmwareVersion: %s", kAdapterNotFoundText);
    return kAdapterNotFound;
  }
  return VersionToHost(text, size, [&](std::string& version) {
    return GetAdapterFlashFirmwareVersion(*port, version);
  });
}

int KAVU_RetrieveFirmwareMBImageVersionFromFile(const char* path, char* text, int size) {
  return VersionToHost(text, size, [&](std::string& version) {
    return RetrieveFirmwareMBImageVersionFromFile(TextFromHost(path), version);
  });
}

int KAVU_RetrieveFirmwareMBImageVersionFromAdapter(const AdapterEntry* entry, char* text,
                                                   int size) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return VersionToHost(text, size, [&](std::string& version) {
    return port ? RetrieveFirmwareMBImageVersionFromAdapter(*port, version) : kAdapterNotFound;
  });
}

int KAVU_RetrieveFFVVersionFromAdapter(const AdapterEntry* entry, char* text, int size,
                                       uint8_t check) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return VersionToHost(text, size, [&](std::string& version) {
    return port ? RetrieveFFVVersionFromAdapter(*port, version, check != 0) : kAdapterNotFound;
  });
}

int KAVU_DisplayAdapterFMBInformation(const AdapterEntry* entry, uint8_t view) {
  return ForPort(entry, DisplayAdapterFlashMemoBlock, MemoView{view});
}
