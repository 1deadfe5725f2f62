#include "tables/messages.h"

#include "adapter/verified_write.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "nvram/messages.h"
#include "tables/tables_status.h"
#include "xml/adapter_element.h"
#include "zdm/status.h"

namespace kavu {
namespace {

Outcome FileIsCorrupted(const std::string& path) {
  return Failure(kFileCorrupted, "Selected file (%s) appears to be corrupted!", path.c_str());
}

Outcome WithResult(Outcome outcome, int result) {
  outcome.result = result;
  return outcome;
}

}  // namespace

Outcome NoSuchTableOn(const DeviceRecord& port, int result) {
  return Failure(result, "Operation not supported or disabled with current HBA %u (%s)!",
                 port.instance, DisplayModel(port).c_str());
}

Outcome UnsupportedAdapter(const DeviceRecord& port, const std::string& model) {
  return Failure(kAdapterUnsupported, "Operation is not supported with current HBA %u (%s)!",
                 port.instance, model.c_str());
}

Outcome RegionUnreadable(const DeviceRecord& port, int status) {
  return RegionUnreadable(port, DisplayModel(port), status);
}

Outcome RegionUnreadable(const DeviceRecord& port, const std::string& model, int status) {
  return Failure(status, "Unable to retrieve firmware area data of this HBA %u (%s)!",
                 port.instance, model.c_str());
}

Outcome WriteFailed(const DeviceRecord& port, const char* label, int status, int result) {
  return Failure(result, "Unable to update %s of HBA %u. Error 0x%x (%s)!", label, port.instance,
                 status, VerifiedWriteText(status));
}

std::optional<Outcome> RefuseUnreadableFile(const std::string& path) {
  const int status = getFileSize(path).status;
  if (status == 0) return std::nullopt;
  if (status == kFileCorrupted) return FileIsCorrupted(path);
  return FileNotOpened(path);
}

bool IsFileFailure(int status) {
  return status == kCannotOpenFile || status == kReadError || status == kWrongFile ||
         status == kFileCorrupted || status == kInvalidData || status == kBadSignature ||
         status == kNoMemory || status == kNvramReadFailed;
}

Outcome FileFailure(const DeviceRecord& port, const std::string& path, int status,
                    const char* kind) {
  const std::string model = DisplayModel(port);
  switch (status) {
    case kCannotOpenFile:
      return Failure(status, "Cannot open default/template file!");
    case kWrongFile:
      return Failure(status, "Incorrect file for HBA %u (%s) (ssvid or ssvid)!", port.instance,
                     model.c_str());
    case kFileCorrupted:
      return FileIsCorrupted(path);
    case kInvalidData:
      return Failure(status, "Selected file has invalid data (%s)!", path.c_str());
    case kBadSignature:
      return Failure(status, "Incorrect %s file for HBA %u (%s)!", kind, port.instance,
                     model.c_str());
    case kNoMemory:
      return Failure(status, kNoMemoryText);
    case kNvramReadFailed:  // the file's ids could not be held against the adapter's
      return NvramUnreadable(port);
    default:
      return FileReadError(path, status);
  }
}

Outcome FileReadError(const std::string& path, int status) {
  return Failure(status, "Unable to read file %s (Read error) !", path.c_str());
}

Outcome FileNotOpened(const std::string& path) {
  return Failure(kCannotOpenFile, "Unable to open file '%s' for reading!", path.c_str());
}

Outcome IncorrectFileSize(const std::string& path) {
  return Failure(kWrongFileSize, "Input file (%s) has incorrect size!", path.c_str());
}

Outcome IncorrectChecksum(const std::string& path) {
  return Failure(kBadChecksum, "Selected file has incorrect checksum (%s)!", path.c_str());
}

Outcome MpiSaveFailed(const DeviceRecord& port, const std::string& path, int status) {
  return Failure(status, "Unable to save MPI config settings of HBA %u (%s)!", port.instance,
                 path.c_str());
}

bool IsPreloadFileFailure(int status) {
  return IsFileFailure(status) || status == kBadChecksum || status == kPreloadChecksumMismatch ||
         status == kPreloadWrongRevision;
}

Outcome PreloadFileFailure(const DeviceRecord& port, const std::string& path, int status) {
  if (status == kBadChecksum) return IncorrectChecksum(path);
  int told_as = status;
  if (status == kPreloadChecksumMismatch) told_as = kInvalidData;
  if (status == kPreloadWrongRevision) told_as = kBadSignature;
  return WithResult(FileFailure(port, path, told_as, kInputDataFile), status);
}

void PrintProgress(const char* action, const DeviceRecord& port) {
  PrintProgress(action, port, DisplayModel(port));
}

void PrintProgress(const char* action, const DeviceRecord& port, const std::string& model) {
  if (!output.bXmlOutPut) vumoPrint("%s %u - %s...", action, port.instance, model.c_str());
}

void PrintSaving(const char* action, const DeviceRecord& port, const std::string& path) {
  if (output.bXmlOutPut) return;
  vumoPrint("%s %u - %s to %s...", action, port.instance, DisplayModel(port).c_str(), path.c_str());
}

int ReportForPort(const DeviceRecord* port, const Outcome& outcome) {
  const xml::AdapterElement element(port, xml::AdapterStyle::kTabbed, output.bXmlOutPut);
  return Report(outcome);
}

}  // namespace kavu
