// Exports: the configuration tables.
#include "exports/forward.h"
#include "frame/format.h"
#include "frame/status.h"
#include "tables/dcbx.h"
#include "tables/dcbx_report.h"
#include "tables/save.h"
#include "tables/update.h"
#include "tables/versions.h"

using namespace kavu;

namespace {

struct VersionSource {
  int (&from_adapter)(const DeviceRecord& port);
  int (&from_file)(const DeviceRecord& port, const std::string& path);
  const TableVersions* (*record)();
};

constexpr VersionSource kPreload = {GetFwPreloadVersionFromAdapter, GetFwPreloadVersionFromFile,
                                    []() -> const TableVersions* { return GetFwPreloadVersion(); }};
constexpr VersionSource kSerdes = {GetSerdesVersionFromAdapter, GetSerdesVersionFromFile,
                                   []() -> const TableVersions* { return GetSerdesVersion(); }};

int GetVersionText(const VersionSource& table, VersionSide side, const AdapterEntry* entry,
                   const char* path, char* text, uint32_t size) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  if (port == nullptr) return kAdapterNotFound;
  if (side == VersionSide::kFile && path == nullptr) return kCannotOpenFile;
  const int status =
      side == VersionSide::kFile ? table.from_file(*port, path) : table.from_adapter(*port);
  const auto [major, minor, sub] = status == 0 ? (*table.record())[side] : TableVersion{};
  CopyToHost(Format("v%x.%x.%x", major, minor, sub), text, size);
  return status;
}

}  // namespace

int KAVU_GetFwPreloadVersionFromAdapter(const AdapterEntry* entry, char* text, uint32_t size) {
  return GetVersionText(kPreload, VersionSide::kAdapter, entry, nullptr, text, size);
}

int KAVU_GetFwPreloadVersionFromFile(const AdapterEntry* entry, const char* path, char* text,
                                     uint32_t size) {
  return GetVersionText(kPreload, VersionSide::kFile, entry, path, text, size);
}

int KAVU_GetSerdesVersionFromAdapter(const AdapterEntry* entry, char* text, uint32_t size) {
  return GetVersionText(kSerdes, VersionSide::kAdapter, entry, nullptr, text, size);
}

int KAVU_GetSerdesVersionFromFile(const AdapterEntry* entry, const char* path, char* text,
                                  uint32_t size) {
  return GetVersionText(kSerdes, VersionSide::kFile, entry, path, text, size);
}

int KAVU_SaveAdapterFirmwareTableToFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, SaveAdapterFirmwareTableToFile, TextFromHost(path));
}

int KAVU_SaveAdapterSerdesRegionToFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, SaveAdapterSerdesRegionToFile, TextFromHost(path));
}

int KAVU_SaveAdapterMpiCfgToDatFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, SaveAdapterMpiCfgToDatFile, TextFromHost(path));
}

int KAVU_UpdateAdapterFirmwareTableFromFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, UpdateAdapterFirmwareTableFromFile, TextFromHost(path));
}

int KAVU_UpdateAdapterSerdesRegionFromFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, UpdateAdapterSerdesRegionFromFile, TextFromHost(path));
}

int KAVU_UpdateSpecificFlashRegionFromFile(const AdapterEntry* entry, uint32_t region,
                                           const char* path) {
  return ForPort(entry, UpdateSpecificFlashRegionFromFile, region, TextFromHost(path));
}

int KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile(uint32_t region, const char* path) {
  return UpdateAllHBAsWithSpecificFlashRegionFromFile(region, TextFromHost(path));
}

int KAVU_UpdateFWPreloadTableFromFileToAllHBAs(const char* name, uint32_t family) {
  return UpdateFWPreloadTableToAllHBAs(TextFromHost(name), static_cast<AdapterFamily>(family),
                                       kAnySubsystemDevice);
}

int KAVU_DisplayNicMpiParameters(const AdapterEntry* entry, uint32_t access_port, int header,
                                 int footer) {
  return ForPort(entry, DisplayNicMpiParameters, access_port,
                 DcbxFraming{header != 0, footer != 0});
}

int KAVU_SetCNADataCenterBridgingParameters(const AdapterEntry* entry, uint32_t access_port) {
  return ForPort(entry, SetCNADataCenterBridgingParameters, access_port);
}
