// The reports of one version each, and their readers. A reader that fails leaves an empty text.
#pragma once

#include <string>

#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;

// "Unable to read MBI version of HBA instance 0 (model)", kRegionUnreadable.
Outcome MultibootUnread(const DeviceRecord& port);

int DisplayMBImageVersionFromFile(const std::string& path);
int DisplayMBImageVersionFromAdapter(const DeviceRecord& port);

// The family firmware version of the memo block. With `check`, the adapter's multiboot version
// takes its place when the block is invalid or describes another image.
int RetrieveFFVVersionFromAdapter(const DeviceRecord& port, std::string& version, bool check);
int DisplayFFVVersionFromAdapter(const DeviceRecord& port, bool check);

// R7N and Kesra.
int RetrieveCRBInitVersionFromAdapter(const DeviceRecord& port, std::string& version);
int DisplayCRBInitVersionFromAdapter(const DeviceRecord& port);
int DisplayPegtuneVersionFromAdapter(const DeviceRecord& port);

// Fenno and Zolt.
int DisplayPEPBrdCfgVersionFromAdapter(const DeviceRecord& port);

}  // namespace kavu
