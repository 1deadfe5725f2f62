#include "flash/multiboot/region_writers.h"

#include <algorithm>
#include <initializer_list>

#include "adapter/flash_regions.h"
#include "flash/image/table_checks.h"
#include "flash/request.h"
#include "flash/update_status.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "inventory/records.h"

namespace kavu {
namespace {

using namespace zdm::region;

bool IsAmongAll(uint32_t region, std::initializer_list<uint32_t> own) {
  return RequestedRegion() == kAllRegions && std::count(own.begin(), own.end(), region) != 0;
}

bool IsRequestedAlone(uint32_t region) {
  return region != kAllRegions && region == RequestedRegion();
}

struct Writer {
  const char* name;
  int refusal;
  decltype(&AppUpdateOptionRomEx2) write = AppUpdateOptionRomEx2;
  bool hides_reboot = true;
  const char* size_label = "Size=";
};

zdm::Status WriteIf(bool allowed, const Writer& writer, const DeviceRecord& port, ByteView data,
                    uint32_t region, uint16_t option) {
  if (!allowed || data.empty()) return writer.refusal;
  Trace("%s: Updating Region=%x %s0x%zx to HBA port %u (%s)...", writer.name, region,
        writer.size_label, data.size(), port.instance, DisplayModel(port).c_str());
  const zdm::Status status = writer.write(port, data, region, option);
  return writer.hides_reboot && status == zdm::kRebootNeeded ? zdm::kOk : status;
}

}  // namespace

zdm::Status EthernetUpdateOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                    uint16_t option) {
  const Writer writer = {.name = __func__,
                         .refusal = kAdapterNotFound,
                         .hides_reboot = false,
                         .size_label = region == kNicBootCode ? "Size=" : ""};
  return WriteIf(IsAmongAll(region, {kNicBootCode, kNicMpiFirmware, kEdcFirmware, kMpiConfig}),
                 writer, port, data, region, option);
}

zdm::Status FCUpdateOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                              uint16_t option) {
  CoreTrace(
      "FCUpdateOptionRom: Updating Region=%x Size=0x%zx to HBA instance %u handle=0x%x (%s)...",
      region, data.size(), port.instance, port.handle, DisplayModel(port).c_str());
  return WriteIf(IsAmongAll(region, {kBootCode, kRiscFirmware}) || IsRequestedAlone(region),
                 {__func__, kAdapterNotFound, AppUpdateOptionRomEx}, port, data, region, option);
}

zdm::Status EthernetUpdateR7NOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                       uint16_t option) {
  return WriteIf(IsAmongAll(region, {kNicBootCode, kNicFunction2BootCode, kNicFunction3BootCode}),
                 {__func__, kAdapterNotFound}, port, data, region, option);
}

zdm::Status FCUpdateR7NOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                 uint16_t option) {
  const uint16_t revision = GetAdapterChipRevision(port);
  Trace("FCUpdateR7NOptionRom: ChipRevision=0x%x", revision);
  const bool own = IsAmongAll(region, {kCrbInit, kBootLoader, kPegTune, kIscsiBootCode, kBootCode,
                                       kAdapterVpd, R7NFirmwareRegion(revision)});
  return WriteIf(own || IsRequestedAlone(region), {__func__, kUpdateUnsupported}, port, data,
                 region, option);
}

zdm::Status FCUpdateKesraOptionRom(const DeviceRecord& port, ByteView data, uint32_t region) {
  return WriteIf(true, {__func__, kUpdateUnsupported}, port, data, region, 0);
}

uint32_t R7NFirmwareRegion(uint16_t chip_revision) {
  return chip_revision == kR7NB0Revision ? kR7nB0Firmware : kNicFirmware;
}

}  // namespace kavu
