// Merges the files of the feature, user info, active and default config areas. The results are
// those of tables/fw_builders.h. Each file defines its area: it begins with the area's signature,
// gives no other, and puts its checksum line where the area keeps it.
#pragma once

#include <string>

#include "tables/builder.h"

namespace kavu {

int updateFeatureCfgBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);

int updateUserInfoBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
// Checks no ids, ignores character fields, and leaves the last word out of the checksum.
int updateUserInfoBufferForR7N(const DeviceRecord& port, const std::string& path, ByteWriter image);

// The active and the default area: a record from its signature to its 16-bit checksum.
int updateActiveCfgBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
int updateActiveCfgBufferForR7N(const DeviceRecord& port, const std::string& path,
                                ByteWriter image);

}  // namespace kavu
