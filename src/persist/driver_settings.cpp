#include "persist/driver_settings.h"

#include <cstring>

#include "command/state.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/device_list.h"
#include "persist/driver_settings_xml.h"
#include "persist/feature_table.h"
#include "persist/stored_data.h"
#include "persist/target_items.h"
#include "persist/unbinding.h"
#include "report/adapter_header.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr int kPersistentLabelWidth = 69;
constexpr int kBindingLabelWidth = 34;
constexpr size_t kRequestRuleWidth = 62;

void PrintHeading(const char* heading) {
  PrintRule(std::strlen(heading));
  vumoPrint("%s", heading);
  PrintRule(std::strlen(heading));
}

}  // namespace

FeatureResult GetFeatures(uint32_t instance) {
  const DeviceRecord* port = FindZDMDeviceInZDMDeviceList(instance);
  if (!port) return {kAdapterNotFound, "GetFeatures: Adapter not found."};
  const auto list = NewFoRecord<DriverFeatureList>();
  if (!list) return {kNoMemory, "Unable to allocate memory for reading driver parameters!"};
  list->count = DriverFeatureList::kRoom;
  if (const int status = ZDGetHbaSupportedFeatureList(port->handle, *list)) {
    Trace("GetFeatures: ZDGetHbaSupportedFeatureList failed (0x%x) (%s)", status,
          ZDGetErrorString(status));
    return {kFeatureAccessFailed, Format("Unable to read driver paramters (Error 0x%x)", status)};
  }
  const auto features = Filled(list->entries, list->count);
  return {kOk, "GetFeatures: OK", {features.begin(), features.end()}};
}

const DriverFeatureEntry* FindFeatureInFeatureGetList(const FeatureResult& list, uint32_t feature) {
  return FindFirst(list.features, [&](const auto& entry) { return entry.feature == feature; });
}

int GetFeatureConfig(const DeviceRecord* port, uint32_t feature) {
  if (!port) return 0;
  const FeatureResult list = GetFeatures(port->instance);
  const DriverFeatureEntry* entry = FindFeatureInFeatureGetList(list, feature);
  return entry ? static_cast<int>(entry->current_value) : 0;
}

int GetHBAFeatureList(DeviceRecord* port) {
  if (!port) return ReportNoAdapters();
  const FeatureResult list = GetFeatures(port->instance);
  if (list.status != kOk) return ReportFailure(list.status, "%s", list.message.c_str());
  if (list.features.empty()) {
    return ReportFailure(kNoMemory,
                         "Unable to retrieve current driver feature settings of HBA %u (%s)!",
                         port->instance, port->model().c_str());
  }
  if (output.bXmlOutPut) return XML_EmitHBAFeatureList(*port, list.features);
  PrintHBAFeatureList(*port, list);
  return kOk;
}

void PrintHBAFeatureList(DeviceRecord& port, const FeatureResult& list) {
  const auto print = [&](const char* label, uint32_t feature, int width = kPersistentLabelWidth) {
    const DriverFeatureEntry* entry = FindFeatureInFeatureGetList(list, feature);
    PrintField(label, entry && entry->current_value == 1 ? "Enable" : "Disable", width);
  };
  PrintHBAHeader(port);
  PrintHeading("Driver Settings - Group: Persistent");
  print("Present targets that are persistently bound plus any new target(s)",
        kFeaturePersistentPlusNew);
  print("Present targets that are persistently bound Only", kFeaturePersistentOnly);
  if (HasFailoverDriver(port)) print("Present target with driver default", kFeatureNewOnly);
  PrintHeading("Driver Settings - Group: Binding");
  print("Bind by World Wide Port Name", kFeatureBindByWwpn, kBindingLabelWidth);
  print("Bind by Port ID", kFeatureBindByPortId, kBindingLabelWidth);
}

int PopulateUserFeaturesTable(const DeviceRecord* port, bool current) {
  if (!port) return ReportNoAdapters();
  const FeatureResult list = GetFeatures(port->instance);
  InitializeFeatureTable();
  int result = kOk;
  for (const DriverFeatureEntry& entry : list.features) {
    const bool new_only = entry.feature == kFeatureNewOnly;
    const UserFeatureEntry* row = FindFirst(
        User_Feature_Entry(), [&](const auto& each) { return each.feature == entry.feature; });
    if (new_only && !HasFailoverDriver(*port)) {
      result = kInvalidFeatureSettings;
    } else if (row) {
      AddUserFeatureConfig(row->alias,
                           current || new_only ? entry.current_value : entry.default_value);
    }
  }
  return result;
}

int UpdateFeatureFromUser(const DeviceRecord& port, FeatureSetRequestList& list) {
  const FeatureResult present = GetFeatures(port.instance);
  list = {.instance = port.instance};
  int result = kOk;
  for (const UserFeatureEntry& row : User_Feature_Entry()) {
    FeatureSetRequest& request = list.requests.emplace_back();
    if (row.value != kFeatureNotSet) {
      request = {{row.feature, static_cast<uint32_t>(row.value)}, row.name};
      if (row.feature == kFeatureNewOnly && GetDriverSettingState() && !HasFailoverDriver(port)) {
        result = kNeedsFailoverDriver;
      }
    } else if (const auto* entry = FindFeatureInFeatureGetList(present, row.feature)) {
      request = {{entry->feature, entry->current_value, entry->operation}, row.name};
    } else {
      result = kFeatureAccessFailed;
    }
  }
  return result;
}

void PrintFeatureConfigTable(DeviceRecord& port, const FeatureSetRequestList& list) {
  PrintHBAHeader(port);
  PrintHeading("Feature Configuration");
  for (const auto& [setting, name] : list.requests) {
    if (setting.feature == kFeatureNewOnly && !HasFailoverDriver(port)) continue;
    vumoPrint("Feature:%d (0x%x)  Value: %d", setting.feature, setting.feature, setting.value);
  }
  PrintRule(kRequestRuleWidth);
}

void PrintHBAFeatureSetList(std::span<const FeatureSetRequest> requests) {
  for (const auto& [setting, name] : requests) {
    vumoPrint("Feature: %d (%s) Current: %d", setting.feature, name.c_str(), setting.value);
  }
}

FeatureSetStatus SetFeatures(const FeatureSetRequestList& list) {
  const DeviceRecord* port = FindZDMDeviceInZDMDeviceList(list.instance);
  if (!port) return {kAdapterNotFound};
  if (list.requests.empty()) return {kNoFeatureRequests};
  std::vector<FeatureSetting> settings;
  for (const FeatureSetRequest& request : list.requests) settings.push_back(request.setting);
  if (const int status = ZDSetHbaFeatureList(port->handle, settings)) {
    Trace("SetFeatures: ZDSetHbaFeatureList failed (0x%x) (%s)", status, ZDGetErrorString(status));
    return {kFeatureAccessFailed};
  }
  return {kOk, "The feature update operation completed, reboot needed.\n"};
}

int SetHBAFeatureList(const DeviceRecord* port) {
  if (!port) return ReportNoAdapters();
  if (isVirtualPortHBA(*port)) {
    return ReportFailure(kVirtualPortRefused, "Ignored virtual HBA (%s)!",
                         ColonHex(port->wwpn()).c_str());
  }
  FeatureSetRequestList list;
  if (const int result = UpdateFeatureFromUser(*port, list)) {
    return ReportRequestRefused(*port, result);
  }
  if (const int result = SetFeatures(list).status) {
    return ReportFailure(result, "Unable to modify driver feature settings of this HBA %u!",
                         port->instance);
  }
  return Report(WithReboot(Success(kOk,
                                   "Driver Settings - The commit operation completed. Please "
                                   "reboot the system for the changes to take effect.")));
}

int PrepareBindingByPortId(const DeviceRecord& port) {
  FeatureSetRequestList trial;
  if (isVirtualPortHBA(port)) return kOk;
  if (const int result = UpdateFeatureFromUser(port, trial))
    return ReportRequestRefused(port, result);
  Trace("Calling GetPersistentDeviceList...");
  const int status = GetPersistentDeviceList();
  Trace("Returns from GetPersistentDeviceList...");
  // Bindings that could not be seen would outlive the change of the bind type.
  if (status != zdm::kOk) return ReportStoreUnreadable();
  const int bound = PersistentDeviceListCount();
  Trace("iBoundTargets=%d", bound);
  int failure = kOk;
  if (bound > 0) UnbindAllTargetsAllHBAs(&failure);
  FreePersistentDeviceList();
  if (failure != kOk) return failure;
  AddUserFeatureConfig("PN", 1);
  command.bNewDrvBindOpt = false;
  return kOk;
}

int ReportRequestRefused(const DeviceRecord& port, int result) {
  return ReportFailure(result,
                       "Unsupported driver feature settings on HBA %u (%s). Not a failover driver!",
                       port.instance, port.model().c_str());
}

}  // namespace kavu
