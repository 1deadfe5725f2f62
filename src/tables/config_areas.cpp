#include "tables/config_areas.h"

#include "tables/area_builders.h"
#include "tables/layouts.h"
#include "tables/region_update.h"
#include "tables/tables_status.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

struct Area {
  uint32_t region;
  std::optional<size_t> written;
  const char* progress;
  const char* label;
  int write_failure;
};

constexpr Area kFeatureArea = {zdm::region::kKesraBoardConfig, 0x10000,
                               "Updating feature config area of HBA instance",
                               "feature config area", kFeatureConfigUpdateFailed};
constexpr Area kUserInfoArea = {zdm::region::kUserInfo, 3072,
                                "Updating User Info region of HBA instance", "User Info region",
                                kUserInfoUpdateFailed};
constexpr Area kActiveArea = {zdm::region::kActiveConfig, std::nullopt,
                              "Updating active config of HBA instance", "Active Config region",
                              kActiveConfigUpdateFailed};
constexpr Area kDefaultArea = {zdm::region::kDefaultConfig, std::nullopt,
                               "Updating default config of HBA instance", "Default Config region",
                               kDefaultConfigUpdateFailed};

const Area& ConfigArea(uint32_t region) {
  return region == zdm::region::kActiveConfig ? kActiveArea : kDefaultArea;
}

bool IsPavonChip(ChipType chip) { return chip == kChipPavon; }

using Builder = int (&)(const DeviceRecord&, const std::string&, ByteWriter);

int UpdateArea(const Area& area, bool (&serves)(ChipType), Builder build, const DeviceRecord* port,
               const std::string& path) {
  if (port == nullptr) return ReportAdapterNotFound();
  if (isVirtualPortHBA(*port)) return Report(NotOnVirtualPort(*port));
  if (!serves(port->chip_type())) return Report(NoSuchTableOn(*port, kModelUnsupported));
  if (const auto refusal = RefuseUnreadableFile(path)) return Report(*refusal);

  const auto merge = [&](ByteWriter image) {
    return MergeFailure(*port, path, build(*port, path, image), kInputDataFile);
  };
  return Report(UpdateRegion(*port, {area.region, merge, area.progress, area.label,
                                     area.write_failure, "Success", area.written}));
}

}  // namespace

int UpdateKesraAdapterFeatureConfigAreaFromFile(const DeviceRecord* port, const std::string& path) {
  return UpdateArea(kFeatureArea, IsKesraChip, updateFeatureCfgBuffer, port, path);
}

int UpdatePavonAdapterFeatureConfigAreaFromFile(const DeviceRecord* port, const std::string& path) {
  return UpdateArea(kFeatureArea, IsPavonChip, updateFeatureCfgBuffer, port, path);
}

int UpdateAdapterUserInfoAreaFromFile(const DeviceRecord* port, const std::string& path) {
  return UpdateArea(kUserInfoArea, IsKesraOrPavonChip, updateUserInfoBuffer, port, path);
}

int UpdateAdapterUserInfoAreaFromFileForR7N(const DeviceRecord* port, const std::string& path) {
  return UpdateArea(kUserInfoArea, IsR7NChip, updateUserInfoBufferForR7N, port, path);
}

int UpdateAdapterActiveConfigAreaFromFile(const DeviceRecord* port, const std::string& path,
                                          uint32_t region) {
  return UpdateArea(ConfigArea(region), IsKesraOrPavonChip, updateActiveCfgBuffer, port, path);
}

int UpdateAdapterActiveConfigAreaFromFileForR7N(const DeviceRecord* port, const std::string& path,
                                                uint32_t region) {
  return UpdateArea(ConfigArea(region), IsR7NChip, updateActiveCfgBufferForR7N, port, path);
}

}  // namespace kavu
