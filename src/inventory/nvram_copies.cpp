#include "inventory/nvram_copies.h"

#include "frame/log.h"
#include "inventory/chip_type.h"
#include "zdm/status.h"

namespace kavu {

uint32_t NvramSize(const DeviceRecord& port) {
  return port.chip_type() < kChip5422 ? zdm::kSmallNvramSize : zdm::kNvramSize;
}

ByteWriter UsedPart(const DeviceRecord& port, NvramCopy& image) {
  return {image.data(), NvramSize(port)};
}

zdm::Status ReadNvram(const DeviceRecord& port, NvramCopy& image, uint32_t selector) {
  NvramCopy fresh{};
  const zdm::Status status = ZDGetNVRam(port.handle, 0, selector, fresh.data(), NvramSize(port));
  if (status == zdm::kOk) image = fresh;
  return status;
}

zdm::Status RefreshNvram(const char* caller, DeviceRecord& port) {
  const zdm::Status status = ReadNvram(port, port.CurrentNvram);
  if (status != zdm::kOk) {
    Trace("%s: Unable to read NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
  }
  port.nvram_read.current = status == zdm::kOk;
  return status;
}

void MarkNvramRead(DeviceRecord& port, const NvramCopy& image) {
  if (&image == &port.SavedNvram) port.nvram_read.saved = true;
  if (&image == &port.CurrentNvram) port.nvram_read.current = true;
}

zdm::Status RequireNvram(const char* caller, DeviceRecord& port) {
  struct Copy {
    bool NvramReads::*read;
    NvramCopy DeviceRecord::*image;
    uint32_t selector;
  };
  static constexpr Copy kCopies[] = {
      {&NvramReads::saved, &DeviceRecord::SavedNvram, zdm::kNvramSaved},
      {&NvramReads::current, &DeviceRecord::CurrentNvram, zdm::kNvramCurrent},
  };
  for (const auto [read, image, selector] : kCopies) {
    if (port.nvram_read.*read) continue;
    const zdm::Status status = ReadNvram(port, port.*image, selector);
    if (status != zdm::kOk) {
      Trace("%s: Unable to read NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
      return status;
    }
    port.nvram_read.*read = true;
  }
  return zdm::kOk;
}

std::optional<NvramCopy> CurrentNvramAsRead(const DeviceRecord& port) {
  if (port.nvram_read.current) return port.CurrentNvram;
  NvramCopy fresh{};
  if (ReadNvram(port, fresh) != zdm::kOk) return std::nullopt;
  return fresh;
}

std::optional<uint32_t> ReadNvramVariable(const DeviceRecord& port, ByteView image,
                                          uint32_t variable) {
  if (image.size() < NvramSize(port)) return std::nullopt;
  zdm::Status status = zdm::kOk;
  const uint32_t value = ZDGetVariableValue(port.handle, image.data(), variable, &status);
  if (status == zdm::kOk) return value;
  Trace("ReadNvramVariable: Unable to read variable %u (0x%x - %s)", variable, status,
        ZDGetErrorString(status));
  return std::nullopt;
}

std::optional<uint32_t> CurrentNvramVariable(const DeviceRecord& port, uint32_t variable) {
  const std::optional<NvramCopy> image = CurrentNvramAsRead(port);
  if (!image) return std::nullopt;
  return ReadNvramVariable(port, *image, variable);
}

}  // namespace kavu
