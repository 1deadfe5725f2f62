#include "failover/driver_features.h"

#include <charconv>

#include "failover/config_module.h"
#include "failover/driver_ioctl.h"
#include "failover/failover_api.h"
#include "failover/items.h"
#include "failover/options_line.h"
#include "frame/format.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr std::string_view kParameterSeparators = " \t\r\n";

constexpr uint32_t kEntryVersion = 1;
constexpr uint32_t kReportedFlags = 0x02 | 0x20 | 0x40;  // on every feature

// One module option, and what is to become of it in the line.
struct IntFeatureEntry {
  std::string_view key;
  bool present = false;  // read: the line has it; write: add it when the line has not
  bool remove = false;
  int value = 0;
};

enum Option { kBind, kConfigRequired };
using IntFeatures = std::array<IntFeatureEntry, 2>;
constexpr IntFeatures int_features = {{{.key = "Bind="}, {.key = "ConfigRequired="}}};

// How the value of an option gives the value of a feature.
enum class Reading {
  kAsIs,
  kSelected,        // 1 when it is the value that selects the feature, else 0
  kSelectedIfFlag,  // the same when it is 0 or 1, else the feature's default
};

struct SupportedFeature {
  uint32_t feature;
  uint32_t group;
  uint32_t maximum;
  uint32_t default_value;
  std::string_view name;
  Option option;
  Reading reading;
  int selecting_value;
  bool selected_by_removal = false;
};

constexpr SupportedFeature sup_features[] = {
    {kFeaturePersistentOnly, kFeatureGroupPersistent, 1, 0, "Persistent Only",  //
     kConfigRequired, Reading::kAsIs, 1},
    {kFeaturePersistentPlusNew, kFeatureGroupPersistent, 1, 1, "Persistent+New",  //
     kConfigRequired, Reading::kSelected, 0},
    {kFeatureNewOnly, kFeatureGroupPersistent, 2, 2, "New Only",  //
     kConfigRequired, Reading::kSelected, 2},
    {kFeatureBindByWwpn, kFeatureGroupBinding, 1, 1, "Bind by WWPN",  //
     kBind, Reading::kSelectedIfFlag, 0, true},
    {kFeatureBindByPortId, kFeatureGroupBinding, 1, 0, "Bind by PID",  //
     kBind, Reading::kSelectedIfFlag, 1},
};

const SupportedFeature* FindFeature(uint32_t feature) {
  for (const SupportedFeature& row : sup_features) {
    if (row.feature == feature) return &row;
  }
  return nullptr;
}

IntFeatureEntry* FindOption(IntFeatures& options, std::string_view parameter) {
  for (IntFeatureEntry& option : options) {
    if (parameter.starts_with(option.key)) return &option;
  }
  return nullptr;
}

// The module's options line as the features see it.
struct FeatureLine {
  std::string module;
  std::optional<std::string> text;
  IntFeatures options = int_features;

  std::vector<std::string_view> Parameters() const {
    if (!text) return {};
    return SplitItems(ModuleParameters(*text, module).value_or(""), kParameterSeparators);
  }
};

std::optional<FeatureLine> fea_load_int_features(zdm::Handle handle) {
  const zdm::ApiInstance* entry = FindApiInstanceByHandle(handle);
  if (!entry) return std::nullopt;
  FeatureLine line{.module = ModuleOf(*entry)};
  // A refused options file is not taken for a missing one, which a write would then add to.
  if (cvapi_get_drv_param_optline(line.module, line.text) != zdm::kOk) return std::nullopt;
  for (const std::string_view parameter : line.Parameters()) {
    IntFeatureEntry* option = FindOption(line.options, parameter);
    if (!option) continue;
    std::string_view number = parameter.substr(option->key.size());
    if (number.starts_with('+')) number.remove_prefix(1);
    if (std::from_chars(number.begin(), number.end(), option->value).ec == std::errc()) {
      option->present = true;
    }
  }
  return line;
}

int fea_write_int_features(FeatureLine line) {
  std::string text = Format("%soptions %s", line.text ? "" : "\n", line.module.c_str());
  const auto append = [&](const IntFeatureEntry& option) {
    text.append(" ").append(option.key).append(Format("%d", option.value));
  };
  for (const std::string_view parameter : line.Parameters()) {
    if (IntFeatureEntry* option = FindOption(line.options, parameter)) {
      if (!option->remove) append(*option);
      option->present = false;
    } else {
      text.append(" ").append(parameter);
    }
  }
  for (const IntFeatureEntry& option : line.options) {
    if (option.present) append(option);
  }
  if (!CanRunDepmod()) return kFoStoreError;
  const int status = cvapi_set_drv_param_optline(line.module, text + '\n');
  const bool rebuilt = RunDepmod();
  return status != zdm::kOk || rebuilt ? status : kFoStoreError;
}

uint32_t CurrentValue(const SupportedFeature& row, const IntFeatureEntry& option) {
  if (!option.present) return row.default_value;
  if (row.reading == Reading::kAsIs) return option.value;
  if (row.reading == Reading::kSelectedIfFlag && option.value != 0 && option.value != 1) {
    return row.default_value;
  }
  return option.value == row.selecting_value;
}

DriverFeatureEntry Describe(const SupportedFeature& row, const IntFeatures& options) {
  const IntFeatureEntry& option = options[row.option];
  DriverFeatureEntry entry{
      .version = kEntryVersion,
      .entry_size = sizeof entry,
      .feature = row.feature,
      .group = row.group,
      .maximum = row.maximum,
      .default_value = row.default_value,
      .current_value = CurrentValue(row, option),
      .flags = kReportedFlags | (option.present ? kFeatureFromOptionsLine : 0),
  };
  SetFieldText(entry.name, row.name);
  return entry;
}

bool fea_validate_entry_range(const FeatureSetting& setting) {
  const SupportedFeature* row = FindFeature(setting.feature);
  return row && setting.value <= row->maximum;
}

int Apply(const FeatureSetting& setting, IntFeatures& options) {
  if (setting.operation != kFeatureApply && setting.operation != kFeatureLeave) {
    return zdm::kInvalidParameter;
  }
  const SupportedFeature* row = FindFeature(setting.feature);
  if (!row) return zdm::kUnsupportedFeature;
  if (setting.operation == kFeatureApply && setting.value == 1) {
    IntFeatureEntry& option = options[row->option];
    option = {option.key, true, row->selected_by_removal, row->selecting_value};
  }
  return zdm::kOk;
}

}  // namespace

int ZDGetHbaSupportedFeatureList(zdm::Handle handle, DriverFeatureList& list) {
  const auto line = fea_load_int_features(handle);
  if (!line) return zdm::kInvalidParameter;
  const bool fits = list.count >= std::size(sup_features);
  list.count = std::size(sup_features);
  if (!fits) return zdm::kBufferTooSmall;
  for (size_t index = 0; index < list.count; ++index) {
    list.entries[index] = Describe(sup_features[index], line->options);
  }
  return zdm::kOk;
}

int ZDGetHbaFeature(zdm::Handle handle, uint32_t feature, DriverFeatureEntry& entry) {
  const auto line = fea_load_int_features(handle);
  if (!line) return zdm::kInvalidParameter;
  const SupportedFeature* row = FindFeature(feature);
  if (!row) return zdm::kUnsupportedFeature;
  entry = Describe(*row, line->options);
  return zdm::kOk;
}

int ZDSetHbaFeature(zdm::Handle handle, uint32_t feature, uint32_t value, uint32_t operation) {
  auto line = fea_load_int_features(handle);
  if (!line) return zdm::kInvalidParameter;
  const FeatureSetting setting{feature, value, operation};
  if (const int status = Apply(setting, line->options)) return status;
  if (!fea_validate_entry_range(setting)) return zdm::kInvalidParameter;
  return fea_write_int_features(*line);
}

int ZDSetHbaFeatureList(zdm::Handle handle, FeatureSetList settings) {
  auto line = fea_load_int_features(handle);
  if (!line) return zdm::kInvalidParameter;
  line->options = int_features;
  for (const FeatureSetting& setting : settings) {
    if (const int status = Apply(setting, line->options)) return status;
  }
  return fea_write_int_features(*line);
}

}  // namespace kavu
