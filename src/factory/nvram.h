// Programs the NVRAM of a converged port straight into its flash region.
#pragma once

#include <string>

#include "command/state.h"
#include "frame/bytes.h"
#include "nvram/save.h"

namespace kavu {

// Builds the image from a definition file, whatever subsystem ids that names. The port keeps its
// names and factory areas, but not its boot settings. The messages are text, also in XML mode.
int ProgramConvergedNvram(const DeviceRecord& port, const std::string& path, NvramKind kind,
                          AdapterFamily family);

// Seals an image of 256 or 512 bytes and returns the checksum. Any other is left alone, and gives
// zdm::kBufferTooSmall when it is shorter than both, else 0.
uint32_t ComputeNVRAMDataChecksum(ByteWriter image);

}  // namespace kavu
