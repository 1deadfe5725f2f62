/*
 * Fetches dumps through two readers of the device API that share a signature, so that one probe
 * serves both. A reader answers with the dump itself or with the path of a file in the same
 * buffer, and the status tells which. The probing functions work in the caller's buffer and try to
 * replace such a path with that of a private copy; CoreGetMpiFwDump allocates its own buffer and
 * saves the dump as a file.
 */
#include "adapter/dumps.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "adapter/flash_status.h"
#include "frame/files.h"
#include "frame/hex_dump.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "zdm/dumps.h"
#include "zdm/status.h"

namespace kavu {
namespace {

struct DumpSource {
  decltype(&ZDGetFwDump) read;
  const char* copy_prefix;
};
constexpr DumpSource kFirmwareDump = {ZDGetFwDump, kDumpCopyPrefix};
constexpr DumpSource kMpiDump = {ZDGetMPIFwDump, "/tmp/MpiFwDumpRaw"};

// With its dot; empty when the last part of the path has none.
std::string ExtensionOf(const std::string& path) {
  // For "/tmp/a.b/dump" the search stops at a slash and the result is empty, while "/tmp/dump.gz"
  // gives ".gz".
  const size_t last = path.find_last_of("./");
  return last != std::string::npos && path[last] == '.' ? path.substr(last) : "";
}

// Copies the file that `buffer` names to a new one, and makes the buffer name that.
void TakePrivateCopy(ByteWriter buffer, const char* prefix) {
  const std::string original = buffer.Text();
  const std::string extension = ExtensionOf(original);
  std::string copy = std::string(prefix) + "XXXXXX" + extension;
  // Leaves room for the terminating null, and comes before the file is created, so that giving up
  // leaves nothing behind and the buffer still holds the original path.
  if (copy.size() >= buffer.size()) return;
  const int file = mkstemps(copy.data(), static_cast<int>(extension.size()));
  if (file < 0) return CoreTrace("Unable to create a copy of %s", original.c_str());
  close(file);
  if (CoreCopyFile(original, copy) == 0) {
    buffer.PutText(0, buffer.size(), copy);
  } else {
    unlink(copy.c_str());
  }
}

int ProbeDump(const DumpSource& source, const DeviceRecord& port, ByteWriter buffer,
              int32_t& size) {
  // Goes in as the room offered and comes back as the size that the API reports.
  uint32_t reported = buffer.size();
  const zdm::Status status = source.read(port.handle, 0, buffer.data(), &reported);
  CoreTrace("Dump status=0x%x (%s) size=%u", status, ZDGetErrorString(status), reported);
  switch (status) {
    case zdm::kOk:
      size = static_cast<int32_t>(std::min<size_t>(reported, buffer.size()));
      return status;
    case zdm::kDumpInFile:
      TakePrivateCopy(buffer, source.copy_prefix);
      [[fallthrough]];
    case zdm::kBufferTooSmall:
      // Capped because `size` is signed: 0xFFFFFFFF would otherwise turn into -1, which stands for
      // no dump.
      size = static_cast<int32_t>(std::min<uint32_t>(reported, INT32_MAX));
      return status;
    case zdm::kNoDump:
      size = -1;
      return status;
    default:
      return kCoreFailure;
  }
}

int SaveMpiDump(ByteView dump, const std::string& path) {
  CoreHexDump(dump);
  if (ReplaceFile(path, dump) == FileError::kNone) return 0;
  CoreLogMessage(kLogError, "CoreGetMpiFwDump: Cannot open file %s for writing\n", path.c_str());
  return kFileNotWritten;
}

}  // namespace

int CoreGetDumpDataSize(const DeviceRecord& port, ByteWriter buffer, int32_t& size) {
  return ProbeDump(kFirmwareDump, port, buffer, size);
}

int CoreGetMpiFwDumpSize(const DeviceRecord& port, ByteWriter buffer, int32_t& size) {
  return ProbeDump(kMpiDump, port, buffer, size);
}

zdm::Status CoreGetFirmwareDumpData(const DeviceRecord& port, ByteWriter buffer, int kind) {
  if (buffer.empty()) return zdm::kUnsupportedFeature;
  buffer.Fill(0);
  if (kind < 0 || kind > kMpiDumpKind) return zdm::kDeviceNotFound;
  uint32_t size = buffer.size();
  return (kind == kMpiDumpKind ? kMpiDump : kFirmwareDump)
      .read(port.handle, 0, buffer.data(), &size);
}

int CoreGetMpiFwDump(const DeviceRecord& port, const std::string& path) {
  uint32_t size = kDumpProbeSize;
  std::optional<Buffer> dump;
  // Captures `size` by reference: when the first buffer of 260 bytes is too small, the API leaves
  // the needed size there and the second call allocates that much.
  const auto read = [&] {
    dump = Buffer::Allocate(size);
    return dump ? ZDGetMPIFwDump(port.handle, 0, dump->data(), &size) : zdm::kNoMemory;
  };
  zdm::Status status = read();
  if (status == zdm::kBufferTooSmall) {
    CoreTrace("CoreGetMpiFwDump: sizeAllocated=%d", size);
    // There is one retry only: a dump that has outgrown the reported size by now gives
    // kBufferTooSmall again, which ends as -1.
    status = read();
  }
  switch (status) {
    case zdm::kOk:
      return SaveMpiDump(dump->view(), path);
    case zdm::kDumpInFile:
      return CoreCopyFile(dump->view().Text(), path);
    case zdm::kNoMpiDump:
      CoreTrace("CoreGetMpiFwDump: No MPI Fw dump available");
      [[fallthrough]];
    case zdm::kNoDump:
      return kCoreNoMpiDump;
    default:
      return kCoreFailure;
  }
}

}  // namespace kavu
