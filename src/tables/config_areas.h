// Rewrites a configuration area of a converged adapter from a data file, and reports the outcome.
// Success is 0, or 201 when the adapter could not be reset.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

int UpdateKesraAdapterFeatureConfigAreaFromFile(const DeviceRecord* port, const std::string& path);
int UpdatePavonAdapterFeatureConfigAreaFromFile(const DeviceRecord* port, const std::string& path);

int UpdateAdapterUserInfoAreaFromFile(const DeviceRecord* port, const std::string& path);
int UpdateAdapterUserInfoAreaFromFileForR7N(const DeviceRecord* port, const std::string& path);

// `region` is that of the active or of the default config.
int UpdateAdapterActiveConfigAreaFromFile(const DeviceRecord* port, const std::string& path,
                                          uint32_t region);
int UpdateAdapterActiveConfigAreaFromFileForR7N(const DeviceRecord* port, const std::string& path,
                                                uint32_t region);

}  // namespace kavu
