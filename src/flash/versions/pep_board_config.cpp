#include "flash/versions/pep_board_config.h"

#include "adapter/flash_regions.h"
#include "adapter/region_copies.h"
#include "adapter/word_sums.h"
#include "flash/image/component_versions.h"
#include "flash/image/image_results.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "frame/status.h"
#include "tables/board_builders.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr size_t kTableSize = 0x20000;
constexpr int kNoFileNamed = 135;

bool HasPepBoardConfig(const DeviceRecord& port) {
  return port.chip_type() == kChipFenno || port.chip_type() == kChipZolt;
}

int TakeVersion(bool (*is_signature)(uint32_t), ByteView table, Version4& version) {
  HLPR_Sum32(table, kTableSize / sizeof(uint32_t));
  const auto found = ReadComponentVersion(table, VersionPlace::kConfigBlock);
  if (!found || !is_signature(*table.U32(0))) return kImageBadHeader;
  version = *found;
  return kOk;
}

}  // namespace

int GetAdapterPEPBrdCfgVersion(ByteView table, Version4& version) {
  return TakeVersion(isPEPBoardConfigImage, table, version);
}

int GetZoltAdapterPEPBrdCfgVersion(ByteView table, Version4& version) {
  return TakeVersion(isZoltPEPBoardConfigImage, table, version);
}

int getPEPBrdCfgVersionFromAdapter(const DeviceRecord& port, Version4& version) {
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  if (!HasPepBoardConfig(port)) return kAdapterNotFound;
  const bool zolt = port.chip_type() == kChipZolt;
  uint32_t region = zdm::region::kPepBoardConfig;
  // Without the records the version would be that of a copy that may not be in use.
  if (zolt && GetActiveRegionNumberFromHBA(port, zdm::region::kPepBoardConfig, region) != kOk) {
    return kAdapterNotFound;
  }
  Buffer table;
  if (MeasureAndReadRegion(port, region, table) != kOk) return kAdapterNotFound;
  return (zolt ? GetZoltAdapterPEPBrdCfgVersion : GetAdapterPEPBrdCfgVersion)(table, version);
}

int RetrievePEPBrdCfgVersionFromAdapter(const DeviceRecord& port, std::string& version) {
  Version4 parts{};
  const int status = getPEPBrdCfgVersionFromAdapter(port, parts);
  version = status == kOk ? FormatVersion(parts, parts.size(), VersionStyle::kPlain) : "";
  return status;
}

int ReadPEPBoardConfigBufferFromFile(const DeviceRecord& port, const std::string& path,
                                     Version4& version) {
  if (!HasPepBoardConfig(port)) return PrintAlways(NotSupportedOn(port, kModelUnsupported));
  if (path.empty()) return kNoFileNamed;
  if (const auto failure = MeasureFile(path)) return PrintAlways(*failure);
  Bytes table(kTableSize);
  if (const int status = GetPEPBoardConfigBufferFromFile(port, path, table)) return status;
  return GetAdapterPEPBrdCfgVersion(table, version);
}

int ComparePEPBoardConfigVersion(const DeviceRecord& port, const std::string& path,
                                 VersionOrder& order) {
  Version4 adapter{};
  Version4 file{};
  if (const int status = getPEPBrdCfgVersionFromAdapter(port, adapter)) return status;
  if (const int status = ReadPEPBoardConfigBufferFromFile(port, path, file)) return status;
  order = file < adapter ? kFileOlder : file == adapter ? kFileSame : kFileNewer;
  return kOk;
}

}  // namespace kavu
