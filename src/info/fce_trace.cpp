#include "info/fce_trace.h"

#include "frame/files.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "zdm/firmware_trace.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint32_t kTraceBufferSize = 0x40000;
constexpr int kNothingWritten = 3;

int ReportNoTrace(const DeviceRecord& port, int result) {
  return ReportFailure(result, "Unable to get FCE trace of HBA instance %u (%s) ", port.instance,
                       port.model().c_str());
}

int SaveTrace(const DeviceRecord& port, const char* file_name) {
  Bytes buffer(kTraceBufferSize);
  uint32_t length = kTraceBufferSize;
  const zdm::Status status = ZDGetTraceBuffer(port.handle, buffer.data(), &length);
  Trace("GetAdapterFCTrace: ZDGetTraceBuffer return 0x%x (%s)", status, ZDGetErrorString(status));
  if (status != zdm::kOk) return ReportNoTrace(port, kFceTraceUnreadable);
  if (file_name == nullptr) return kAdapterNotFound;

  const int result = WriteBufferToFile(file_name, "wb", ByteView(buffer).Clip(0, length));
  if (result != kCannotOpenFile && length == 0) return ReportNoTrace(port, kNothingWritten);
  if (result != kOk) {
    return ReportFailure(result, "Unable to open file '%s' for writing!", file_name);
  }
  return ReportSuccess(result,
                       "FCE trace of HBA instance %u (%s) has been saved successfully as %s",
                       port.instance, port.model().c_str(), file_name);
}

}  // namespace

int GetAdapterFCTrace(const DeviceRecord& port, const char* file_name) {
  const int result = SaveTrace(port, file_name);
  Trace("GetAdapterFCTrace: return %d", result);
  return result;
}

}  // namespace kavu
