#include "persist/driver_settings_xml.h"

#include <algorithm>
#include <vector>

#include "frame/status.h"
#include "inventory/capabilities.h"
#include "xml/writer.h"

namespace kavu {
namespace {

struct Setting {
  uint32_t feature;
  const char* attribute;
  const char* value = nullptr;  // null when the driver did not list the feature
};

std::vector<Setting> GatherSettings(const DeviceRecord& port,
                                    std::span<const DriverFeatureEntry> features) {
  std::vector<Setting> settings = {
      {kFeaturePersistentPlusNew, "PersistentPlusNew"},
      {kFeaturePersistentOnly, "PersistentOnly"},
      {kFeatureNewOnly, "NewOnly"},
      {kFeatureBindByWwpn, "BindbyWWPN"},
      {kFeatureBindByPortId, "BindbyPortID"},
  };
  if (!xml::IsFormat2() && !isCurrDriverType(port, "-fo")) {
    std::erase_if(settings,
                  [](const Setting& setting) { return setting.feature == kFeatureNewOnly; });
  }
  for (Setting& setting : settings) {
    for (const DriverFeatureEntry& entry : features) {
      if (entry.feature != setting.feature) continue;
      setting.value = entry.current_value == 1 ? "Enable" : "Disable";
    }
  }
  return settings;
}

}  // namespace

int XML_EmitHBAFeatureList(const DeviceRecord& port, std::span<const DriverFeatureEntry> features,
                           xml::Framing framing) {
  const std::vector<Setting> settings = GatherSettings(port, features);
  const auto is_listed = [](const Setting& setting) { return setting.value != nullptr; };

  const xml::PortDocument document(&port, framing);
  const xml::Tag element("DriverSettings");
  // Each setting keeps its line, which is empty when the driver lacks it.
  for (auto setting = settings.begin(); setting != settings.end(); ++setting) {
    if (!is_listed(*setting)) {
      xml::Line("");
      continue;
    }
    const bool first = std::none_of(settings.begin(), setting, is_listed);
    const bool last = std::none_of(setting + 1, settings.end(), is_listed);
    xml::Line(first && last ? "\t\t<Info %s=\"%s\"/>"
              : first       ? "\t\t<Info %s=\"%s\""
              : last        ? "\t\t%s=\"%s\"/>"
                            : "\t\t%s=\"%s\"",
              setting->attribute, setting->value);
  }
  return kOk;
}

}  // namespace kavu
