// Merges the files of the board config, flash layout and PEP board config tables. The results are
// those of tables/fw_builders.h.
#pragma once

#include <string>

#include "tables/builder.h"

namespace kavu {

// These two only pack the fields. Checks and checksums are the caller's.
int updateBufferFromHex32File(const DeviceRecord& port, const std::string& path, ByteWriter image);
int updateKesraBoardConfigBuffer(const DeviceRecord& port, const std::string& path,
                                 ByteWriter image);

int updateFlashLayoutTableBuffer(const DeviceRecord& port, const std::string& path,
                                 ByteWriter image);

// On the Zolt chip the table is then fitted to the adapter, which may give 22.
int updatePEPBoardConfigBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image);
// The same without the fitting, for reading a file's version.
int GetPEPBoardConfigBufferFromFile(const DeviceRecord& port, const std::string& path,
                                    ByteWriter image);

// Whether a signature is that of a PEP board config: of either generation, or of the later one.
bool isPEPBoardConfigImage(uint32_t found);
bool isZoltPEPBoardConfigImage(uint32_t found);

}  // namespace kavu
