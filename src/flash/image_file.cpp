#include "flash/image_file.h"

#include "adapter/pldm.h"
#include "flash/update_messages.h"
#include "flash/update_status.h"
#include "frame/files.h"

namespace kavu {

std::optional<Outcome> ReadImageFile(const std::string& path, Buffer& file, size_t limit,
                                     const std::optional<Outcome>& too_large) {
  FileContent content = ReadWholeFile(path, limit);
  if (content.error == FileError::kOpen) return ImageNotOpened(path);
  if (content.error == FileError::kTooLarge && too_large) return too_large;
  if (content.error == FileError::kNoMemory) return Failure(kNoMemory, kNoReadBufferText);
  if (!content || content.bytes.empty()) return FileCorrupted(kImageFileCorrupted, path);
  file = std::move(content.bytes);
  return std::nullopt;
}

std::optional<ByteView> ImageInPackage(ByteView file) {
  if (!CoreIsPLDMFwImage(file)) return file;
  const size_t header_size = CoreGetPLDMFwImageHeaderSize(file);
  if (header_size >= file.size()) return std::nullopt;
  return file.Clip(header_size);
}

SubSystemInfo DescribeAdapter(const DeviceRecord& port, uint32_t requested_region) {
  return {.ssvid = port.ssvid(),
          .ssdid = port.ssdid(),
          .instance = port.instance,
          .requested_region = requested_region,
          .fc_device_id = port.device_id(),
          .chip_revision = GetAdapterChipRevision(port),
          .model = port.printable_model()};
}

std::optional<SubSystemInfo> DescribeAdapterByNvram(const DeviceRecord& port,
                                                    uint32_t requested_region) {
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return std::nullopt;
  SubSystemInfo adapter = DescribeAdapter(port, requested_region);
  adapter.ssvid = ids->vendor;
  adapter.ssdid = ids->device;
  return adapter;
}

}  // namespace kavu
