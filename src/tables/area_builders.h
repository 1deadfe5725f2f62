// Merges the files of the feature, user info, active and default config areas. The results are
// those of tables/fw_builders.h.
#pragma once

#include <string>

#include "tables/builder.h"

namespace kavu {

int updateFeatureCfgBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);

int updateUserInfoBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
// Checks nothing, ignores character fields, and leaves the last word out of the checksum.
int updateUserInfoBufferForR7N(const DeviceRecord& port, const std::string& path, ByteWriter image);

// The active and the default area: records from a signature to a 16-bit checksum.
int updateActiveCfgBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
int updateActiveCfgBufferForR7N(const DeviceRecord& port, const std::string& path,
                                ByteWriter image);

}  // namespace kavu
