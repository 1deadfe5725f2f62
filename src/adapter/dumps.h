// Fetching the dumps of a port's firmware and of its management processor (MPI).
#pragma once

#include <cstdint>
#include <string>

#include "frame/bytes.h"
#include "zdm/types.h"

namespace kavu {

struct DeviceRecord;

// The room to offer when asking for a dump's size: enough for a path.
inline constexpr size_t kDumpProbeSize = 260;
// How the path of a private copy of the firmware's dump begins.
inline constexpr char kDumpCopyPrefix[] = "/tmp/dumpFile";

// Offers `buffer` for the dump. The result is -1 or one of these statuses of the device API:
//   kOk              the dump is in the buffer, and `size`, at most the buffer's, is its size
//   kBufferTooSmall  `size` is the room it needs
//   kDumpInFile      the buffer holds the path of a compressed dump: a new private copy in /tmp,
//                    or the API's own file when no copy could be made
//   kNoDump          `size` is -1
int CoreGetDumpDataSize(const DeviceRecord& port, ByteWriter buffer, int32_t& size);
int CoreGetMpiFwDumpSize(const DeviceRecord& port, ByteWriter buffer, int32_t& size);

// The kinds 0 to 2 are all the firmware's dump.
inline constexpr int kMpiDumpKind = 3;
// Clears the buffer and reads a dump into it. Returns the status of the device API.
zdm::Status CoreGetFirmwareDumpData(const DeviceRecord& port, ByteWriter buffer, int kind);

inline constexpr int kCoreNoMpiDump = 26;
// Saves the MPI dump as a file. 0, kCoreNoMpiDump, kFileNotWritten when the dump was read and the
// file could not be written, or -1.
int CoreGetMpiFwDump(const DeviceRecord& port, const std::string& path);

}  // namespace kavu
