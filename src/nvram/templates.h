// OEM templates: definition files of which only a few tuning parameters are taken.
#pragma once

#include <string>
#include <string_view>

#include "command/state.h"
#include "nvram/builder.h"

namespace kavu {

// kUnknown for a word that names no OEM.
OemTemplate FindOEMType(std::string_view word);

// The commands. 0; 61 for a chip without templates; 86 for an OEM that has none for the chip; 84
// when the file is missing; a result of the builder or of updateNVRam.
int LoadHBAParametersFromTemplateFile(DeviceRecord* port, OemTemplate oem);
int LoadHBAParametersFromTemplateFileAllHBAs(OemTemplate oem);

// Applies and writes the template, whose path it leaves in `path`. It reports no outcome.
int UpdateHBAParametersFromTemplateFile(DeviceRecord& port, std::string& path, OemTemplate oem);
// The same; after a failed write, `in_force` says what the adapter holds.
int UpdateHBAParametersFromTemplateFile(DeviceRecord& port, std::string& path, OemTemplate oem,
                                        std::string& in_force);

// Whether the OEM has a template for the port's chip. `path` is the last one tried.
bool GetNVRamTemplatesDir(const DeviceRecord& port, std::string& path, OemTemplate oem);

// Apply a template to an image, with the results of updateNvramBuffer.
int updateRawNvramTemplateBufferFor2GbHBA(const DeviceRecord& port, const std::string& path,
                                          ByteWriter image, const BuildOptions& options);
int updateRawNvramTemplateBufferFor4GbHBA(const DeviceRecord& port, const std::string& path,
                                          ByteWriter image, const BuildOptions& options);

}  // namespace kavu
