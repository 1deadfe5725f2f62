// Reading, showing and committing the driver's target-binding settings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "failover/driver_features.h"

namespace kavu {

struct DeviceRecord;

// The settings of a port's driver, or why they could not be read.
struct FeatureResult {
  int status = 0;
  std::string message;
  std::vector<DriverFeatureEntry> features;
};
FeatureResult GetFeatures(uint32_t instance);
// The first entry of a feature, or null.
const DriverFeatureEntry* FindFeatureInFeatureGetList(const FeatureResult& list, uint32_t feature);
// A feature's current value; 0 without a port or when the driver lacks it.
int GetFeatureConfig(const DeviceRecord* port, uint32_t feature);

// Shows the settings, as text or XML.
int GetHBAFeatureList(DeviceRecord* port);
void PrintHBAFeatureList(DeviceRecord& port, const FeatureResult& list);

// Refills the user's table with the driver's current values, or else its defaults.
// 100 when the driver lists NewOnly but is not the failover driver.
int PopulateUserFeaturesTable(const DeviceRecord* port, bool current);

// A change of settings, with one row for each feature.
struct FeatureSetRequest {
  FeatureSetting setting;
  std::string name;
};
struct FeatureSetRequestList {
  uint32_t instance = 0;
  std::vector<FeatureSetRequest> requests;
};
// Builds it from the user's table and, where that is silent, the current values. 0, 101 or 103.
int UpdateFeatureFromUser(const DeviceRecord& port, FeatureSetRequestList& list);
// Show a change that is not yet committed: as a table, or as one line for each row.
void PrintFeatureConfigTable(DeviceRecord& port, const FeatureSetRequestList& list);
void PrintHBAFeatureSetList(std::span<const FeatureSetRequest> requests);
inline void PrintHBAFeatureSetRequestList(const FeatureSetRequestList& list) {
  PrintHBAFeatureSetList(list.requests);
}

struct FeatureSetStatus {
  int status = 0;
  std::string message;
};
// Writes the change to the driver's options line.
FeatureSetStatus SetFeatures(const FeatureSetRequestList& list);

// Commits the user's table and reports.
int SetHBAFeatureList(const DeviceRecord* port);

// What precedes the commit of a change to binding by port id: every binding of the host is removed,
// and new targets are to be presented. 0, or the reported failure of reading the settings or the
// store or of removing a port's bindings; the commit must not follow that, and what was removed
// is put back by the store update around both.
int PrepareBindingByPortId(const DeviceRecord& port);
// "Unsupported driver feature settings on HBA ...", for a change request that could not be built.
int ReportRequestRefused(const DeviceRecord& port, int result);

}  // namespace kavu
