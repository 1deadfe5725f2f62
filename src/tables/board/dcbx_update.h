// The update of both DCBX (E-port) regions of an R7N adapter. Each keeps its MAC data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frame/buffer.h"
#include "frame/bytes.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;

// The whole command, with its report: 0, 201, or the first failure of the two regions, after which
// the other is not written and the first gets its old bytes back.
int UpdateR7NAdapterDCBXRegions(const DeviceRecord& port, const std::string& path);

// One region, through a buffer with the sections of all ports. The second skips the refusals. A
// region that reads back damaged is written back as it was read, and `in_force` says what holds.
int UpdateR7NDCBXParametersFromDatFile(const DeviceRecord& port, const std::string& path,
                                       ByteWriter all_ports, uint32_t region,
                                       const char*& in_force);
int UpdateR7NAdapterDCBXConfigFromFile(const DeviceRecord& port, const std::string& path,
                                       ByteWriter all_ports, uint32_t region, uint32_t region_size,
                                       const char*& in_force);

// An E-port region as this run read it, and as it is to be written. Every region of an update is
// built and checked before the first is written.
struct EPortRegionImage {
  uint32_t region = 0;
  Buffer contents;
  Buffer old;
};
// Writes a built region. One that reads back damaged is written back as it was read, and
// `in_force` says what holds. 0, 201, or the failure.
int WriteEPortRegion(const DeviceRecord& port, const EPortRegionImage& built,
                     const char*& in_force);
// Writes the built regions of one update in turn. At the first that the adapter does not hold as
// sent, nothing more is written, and each region written before it gets its old bytes back by the
// one put-back rule (PutSeriesBack); `in_force` then says what holds. One that could not be read
// back leaves the others as they are. 0, 201, or the first failure.
int WriteEPortRegions(const DeviceRecord& port, std::span<const EPortRegionImage> built,
                      const char*& in_force);

// The words for the result of an E-port update, on any chip. A result that has none of its own
// becomes 1700, with a text that ends in `ending`.
Outcome EPortUpdateOutcome(const DeviceRecord& port, const std::string& path, int status,
                           const char* ending);

}  // namespace kavu
