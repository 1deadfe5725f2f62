#include "tolva/firmware.h"

#include "command/state.h"
#include "flash/image/firmware_image.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "tolva/engine.h"
#include "tolva/request.h"

namespace kavu {
namespace {

constexpr size_t kSmallestImage = 12;  // it ends with the version word
constexpr size_t kLargestImage = 0x60000;

Outcome CannotOpen(int result, const std::string& path) {
  return Failure(result, "Unable to open file '%s' for reading!", path.c_str());
}

Outcome Corrupted(const std::string& path) {
  return Failure(kTolvaFileUnreadable, "Selected file (%s) appears to be corrupted!", path.c_str());
}

Outcome ReadImage(const std::string& path, Buffer& image) {
  const auto [status, size] = getFileSize(path);
  if (status == kCannotOpenFile) return CannotOpen(kTolvaFileUnreadable, path);
  if (status != kOk) return Corrupted(path);
  if (size < kSmallestImage || size > kLargestImage) {
    return Failure(kTolvaWrongFileSize,
                   "%s is not an acceptable flash FW file, wrong size and wrong file for this "
                   "specific adapter!",
                   path.c_str());
  }
  FileContent file = ReadWholeFile(path, kLargestImage);
  if (file.error == FileError::kNoMemory) {
    return Failure(kNoMemory, "Unable to allocate memory for read buffer!");
  }
  if (file.error == FileError::kOpen) return CannotOpen(kCannotOpenFile, path);
  if (!file || file.bytes.size() != size) return Corrupted(path);
  image = std::move(file.bytes);
  return {};
}

std::vector<ByteView> Segments(ByteView image) {
  std::vector<ByteView> segments;
  for (size_t offset = 0; offset < image.size(); offset += kTolvaSegmentSize) {
    segments.push_back(image.Clip(offset, kTolvaSegmentSize));
  }
  return segments;
}

Outcome UpdateFailed(int result, const DeviceRecord& port) {
  return Failure(result, "%s",
                 AboutEngine("Failed to update firmware on selected FCoE engine", port).c_str());
}

// An outcome without a message is not told.
Outcome Update(const DeviceRecord* port, const std::string& path) {
  if (!port) return Failure(kAdapterNotFound, kEngineNotFoundText);
  Buffer image;
  if (Outcome read = ReadImage(path, image); read.failed) {
    if (command.bAllHBA) read.form = xml::StatusForm::kWithoutReboot;
    return read;
  }
  if (!output.bXmlOutPut) {
    vumoPrint("Updating to firmware version %s, please wait...",
              GetTolvaFirmwareVersionFromImage(image).c_str());
  }
  if (const int refusal = validateTolvaFirmware(image, Format("KTR%x", port->device_id()))) {
    return output.bXmlOutPut ? UpdateFailed(refusal, *port) : Outcome{.result = refusal};
  }
  if (const int status = UpdateTolvaFirmware(*port, Segments(image)).status) {
    return UpdateFailed(status, *port);
  }
  return Success(kOk, "Firmware update completed successfully (Instance %u - %s).", port->instance,
                 DisplayModel(*port).c_str());
}

}  // namespace

int TolvaFirmwareUpdate(const DeviceRecord* port, const std::string& path) {
  if (!output.bXmlOutPut) {
    const Outcome outcome = Update(port, path);
    return outcome.message.empty() ? outcome.result : Report(outcome);
  }
  // A run over all adapters has a document of its own.
  xml::Document document(!command.bAllHBA);
  document.OmitStatus();
  const Outcome outcome = [&] {
    const xml::AdapterElement adapter(port);
    return Update(port, path);
  }();
  xml::Status status = XmlStatusOf(outcome);
  status.message = outcome.message;
  xml::WriteStatus(status);
  return outcome.result;
}

int ResetTolvaChip(const DeviceRecord* port) {
  if (!port) return ReportEngineNotFound();
  if (const int status = ResetTolvaASIC(*port).status) {
    return ReportAboutEngine(status, "Unable to reset FCoE engine", *port);
  }
  return ReportSuccess(kOk, "Tolva reset completed successfully (Instance %u - %s).",
                       port->instance, DisplayModel(*port).c_str());
}

}  // namespace kavu
