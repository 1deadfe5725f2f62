// Reading an image file, and the facts of the adapter that it is held against.
#pragma once

#include <optional>
#include <string>

#include "adapter/subsystem_info.h"
#include "frame/buffer.h"
#include "frame/files.h"
#include "report/outcome.h"

namespace kavu {

// Reads the whole file, or gives the failure: 1, 33 (also for an empty file) or 115. A file larger
// than `limit` is not read, and gives `too_large`, by default 33.
std::optional<Outcome> ReadImageFile(const std::string& path, Buffer& file,
                                     size_t limit = kMaxWholeFileSize,
                                     const std::optional<Outcome>& too_large = std::nullopt);

// The image behind a PLDM package header, or all of a file without one. Nothing when the header
// leaves no room for an image.
std::optional<ByteView> ImageInPackage(ByteView file);

// With the port's PCI ids.
SubSystemInfo DescribeAdapter(const DeviceRecord& port, uint32_t requested_region);
// With the subsystem ids of its NVRAM; nothing when the NVRAM cannot be read.
std::optional<SubSystemInfo> DescribeAdapterByNvram(const DeviceRecord& port,
                                                    uint32_t requested_region);

}  // namespace kavu
