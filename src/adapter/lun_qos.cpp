#include "adapter/lun_qos.h"

#include <algorithm>
#include <optional>

#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "frame/buffer.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "zdm/flash.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// The region: a header, then one record for each target of the port.
constexpr uint32_t kRegionSize = 0x20000;
constexpr uint16_t kFormat = 1;
constexpr size_t kChecksumOffset = 2;
constexpr size_t kLengthOffset = 4;
constexpr size_t kCountOffset = 8;
constexpr size_t kHeaderSize = 16;

// Where in flash the region of each physical port begins.
struct RegionOffsets {
  std::array<uint32_t, 4> by_port;
  uint32_t otherwise;
  uint32_t logged_size_otherwise = kRegionSize;
};
constexpr RegionOffsets k2031Offsets = {{0xFC0000, 0xFE0000, 0xFC0000, 0xFC0000}, 0xFC0000};
constexpr RegionOffsets kFennoOffsets = {{0x440000, 0x460000, 0x480000, 0x4A0000}, 0x440000};
constexpr RegionOffsets kOtherOffsets = {
    {0xD00000, 0xD20000, 0xD40000, 0xD60000}, 0xCE0000, 0x8000};

uint32_t RegionOffset(ChipType chip, int physical_port) {
  const RegionOffsets& offsets = chip == kChip2031    ? k2031Offsets
                                 : chip == kChipFenno ? kFennoOffsets
                                                      : kOtherOffsets;
  const bool listed = physical_port >= 1 && physical_port <= std::ssize(offsets.by_port);
  const uint32_t begin = listed ? offsets.by_port[physical_port - 1] : offsets.otherwise;
  CoreTrace("CoreSaveTargetLunQoSConfig: Region Begin=0x%x Region End=0x%x Region Size=0x%x", begin,
            begin + (listed ? kRegionSize : offsets.logged_size_otherwise) - 1, kRegionSize);
  return begin;
}

bool Succeeded(const char* caller, const char* call, zdm::Status status) {
  if (status == zdm::kOk) return true;
  CoreTrace("%s: %s  failed 0x%x (%s)", caller, call, status, ZDGetErrorString(status));
  return false;
}

// Nothing also when the adapter answers for another target.
std::optional<LunQosData> ReadRecord(const char* caller, const DeviceRecord& port,
                                     const Wwn& target) {
  LunQosData record = {.target = target};
  if (!Succeeded(caller, "ZDGetLunQos", ZDGetLunQos(port.handle, 0, &record))) return std::nullopt;
  if (record.target != target) return std::nullopt;
  return record;
}

// 0; kCoreWriteFailed when the targets do not fit; kCoreReadFailed when the record of a target
// that has LUNs, or may have, cannot be read, since its slot would otherwise be saved as zeros,
// and when a target could not be discovered, since the slots would then be saved without it or
// shifted. A target whose LUNs are not known, such as an offline one, keeps its record as read.
int FillRegion(const char* caller, const DeviceRecord& port, ByteWriter region) {
  const TargetList& targets = port.targets();
  if (targets.incomplete()) {
    CoreTrace("%s: The targets of HBA %u were not all read", caller, port.instance);
    return kCoreReadFailed;
  }
  const auto used = region.Slice(0, kHeaderSize + targets.size() * sizeof(LunQosData));
  if (!used) return kCoreWriteFailed;
  region.Fill(0);
  used->PutU16(0, kFormat);
  used->PutU32(kLengthOffset, used->size());
  used->PutU16(kCountOffset, targets.size());
  for (size_t slot = 0; slot < targets.size(); ++slot) {
    if (targets[slot].luns.empty() && !targets[slot].luns_unread()) continue;
    const auto record = ReadRecord(caller, port, targets[slot].wwpn());
    if (!record) return kCoreReadFailed;
    used->Put(kHeaderSize + slot * sizeof(LunQosData), ByteView::OfRecord(*record));
  }
  used->PutU16(kChecksumOffset, -Sum16(*used));
  return 0;
}

}  // namespace

int CoreIsLunQoSEnable(const DeviceRecord& port) {
  uint8_t enabled = 0;
  if (!Succeeded(__func__, "ZDGetLunQosEnable", ZDGetLunQosEnable(port.handle, 0, &enabled))) {
    return kCoreLunQosOff;
  }
  if (enabled != 0) return 0;
  CoreTrace("CoreIsLunQoSEnable: SmartSan QoS is not supported!");
  return kCoreLunQosOff;
}

int CoreGetTargetLunQoSData(const DeviceRecord& port, LunQosData& data) {
  if (const int off = CoreIsLunQoSEnable(port)) return off;
  const auto record = ReadRecord(__func__, port, data.target);
  if (!record) return kCoreFailure;
  data.levels = record->levels;
  return 0;
}

int CoreSetTargetLunQoSConfig(const DeviceRecord& port, const LunQosData& data, Held* held) {
  if (const int off = CoreIsLunQoSEnable(port)) return off;
  auto record = ReadRecord(__func__, port, data.target);
  if (!record) return kCoreFailure;
  const auto old_levels = record->levels;
  record->levels = data.levels;
  const zdm::Status status = ZDSetLunQos(port.handle, 0, &*record, zdm::kLunQosLevelCount);
  if (Succeeded(__func__, "ZDSetLunQos", status)) return 0;
  if (held) {
    const auto now = ReadRecord(__func__, port, data.target);
    *held = !now                         ? Held::kUnknown
            : now->levels == data.levels ? Held::kNewInForce
            : now->levels == old_levels  ? Held::kPreviousKept
                                         : Held::kDamaged;
  }
  return kCoreFailure;
}

int CoreSaveTargetLunQoSConfig(const DeviceRecord& port, int physical_port) {
  const char* in_force = "";
  return CoreSaveTargetLunQoSConfig(port, physical_port, in_force);
}

int CoreSaveTargetLunQoSConfig(const DeviceRecord& port, int physical_port, const char*& in_force) {
  if (const int off = CoreIsLunQoSEnable(port)) return off;
  const uint32_t offset = RegionOffset(port.chip_type(), physical_port);
  auto region = Buffer::Allocate(kRegionSize);
  if (!region) {
    CoreTrace("CoreSaveTargetLunQoSConfig: Memory allocated error!");
    return kCoreNoMemory;
  }
  // The read only shows that the region is there.
  zdm::Status status = ZDGetOptionRomOffset(port.handle, 0, region->data(), kRegionSize, offset);
  if (!Succeeded(__func__, "ZDGetOptionRomOffset", status)) return kCoreReadFailed;
  auto old = Buffer::CopyOf(*region);
  if (!old) return kCoreNoMemory;
  if (const int failure = FillRegion(__func__, port, region->writer())) return failure;
  const auto read = [&](ByteWriter found) {
    return ZDGetOptionRomOffset(port.handle, 0, found.data(), found.size(), offset);
  };
  const CheckedWrite write = WriteRestoring(
      *region, *old,
      [&](ByteView bytes) {
        return VerifiedWrite(
            bytes,
            [&] {
              return ZDUpdateOptionRomOffset(port.handle, 0, bytes.data(), bytes.size(), offset);
            },
            [&](ByteView meant) { return CompareReadBack(meant, read); });
      },
      [&](ByteView expected) { return CompareReadBack(expected, read); });
  if (write.stored()) return 0;
  Succeeded(__func__, "ZDUpdateOptionRomOffset", write.status);
  in_force = InForceAfter(write);
  return kCoreWriteFailed;
}

}  // namespace kavu
