// The version of the PEP board configuration of Fenno and Zolt, on an adapter and in a table file.
#pragma once

#include <string>

#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;

// How the version in a file stands to the adapter's.
enum VersionOrder : int {
  kFileOlder = 0x8000,
  kFileSame = 0x8001,
  kFileNewer = 0x8002,
};

// From the table in the region: 0, or 22 for a wrong signature.
int GetAdapterPEPBrdCfgVersion(ByteView table, Version4& version);
int GetZoltAdapterPEPBrdCfgVersion(ByteView table, Version4& version);

// 0; 286; 8 for another chip, an unreadable region, or records that say which copy is in use
// that cannot be read; 22.
int getPEPBrdCfgVersionFromAdapter(const DeviceRecord& port, Version4& version);
// The same as "1.2.3.4".
int RetrievePEPBrdCfgVersionFromAdapter(const DeviceRecord& port, std::string& version);

// Builds the table from its file and takes its version. Prints why a chip or a file will not do.
int ReadPEPBoardConfigBufferFromFile(const DeviceRecord& port, const std::string& path,
                                     Version4& version);

// Puts how the file's version stands to the adapter's in `order` and gives 0; or gives why either
// version could not be read, as getPEPBrdCfgVersionFromAdapter and the file's reader do, and
// leaves `order`. A version not read is never taken for an older one.
int ComparePEPBoardConfigVersion(const DeviceRecord& port, const std::string& path,
                                 VersionOrder& order);

}  // namespace kavu
