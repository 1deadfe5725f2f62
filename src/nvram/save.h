// Saving a port's NVRAM, as a definition file that can be loaded again or as the raw image.
#pragma once

#include <string>

#include "command/state.h"

namespace kavu {

struct DeviceRecord;

// The commands. They report, and give 8 without a port and 286 for a virtual one.
int SaveSingleAdapterNVRAMToFile(const DeviceRecord* port, const std::string& path);
int SaveSingleAdapterNVRAMToBinaryFile(DeviceRecord& port, const std::string& path);
// Into "<instance>_<serial number>_<name>" for each port; `written` ends as the last port's file
// name.
int SaveAllHBAsNVRAMToFile(const std::string& name, std::string* written = nullptr);

// Saves the current copy. 0, 7, or a result of updateNvramBuffer or DumpNVRAMtoFile.
// `definitions_used`, when given, receives the definition file that the save went through.
int SaveNVRAMToFile(const DeviceRecord& port, const std::string& path,
                    std::string* definitions_used = nullptr);
// Saves what the adapter holds now. 0, 81, or a result of DumpToFile.
int SaveNVRAMToBinaryFile(DeviceRecord& port, const std::string& path);

// The two images of a converged port.
enum class NvramKind : uint32_t { kFc, kFcoe };

// Manufacturing: saves an image straight from its flash region. 8 for a port of another family.
int VFABSaveAdapterNVRAMToFile(const DeviceRecord& port, const std::string& path, NvramKind kind,
                               AdapterFamily family);
// Into "<model>_<instance>_<name>" for each port; only the 83xx family has this form.
int VFABSaveAllAdapterNVRAMToFiles(const std::string& name, NvramKind kind, AdapterFamily family);

}  // namespace kavu
