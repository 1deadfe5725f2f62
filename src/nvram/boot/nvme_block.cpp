#include "nvram/boot/nvme_block.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_copies.h"
#include "adapter/region_restore.h"
#include "adapter/word_sums.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "nvram/boot/boot_status.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kSlotSize = 4096;
constexpr int kSlotsInRegion = 4;

constexpr uint32_t kSignature = 0x4D564E58;  // "XNVM"
constexpr uint32_t kVersion = 2;
constexpr uint32_t kBlockSize = 2560;

// Offsets in a block.
constexpr size_t kSignatureAt = 0;
constexpr size_t kVersionAt = 4;
constexpr size_t kLengthAt = 8;
constexpr size_t kChecksumAt = 12;
constexpr size_t kHeaderSize = 16;
constexpr size_t kHostNqnAt = 2288;
constexpr size_t kHostIdAt = 2544;

// Offsets in a drive. The bytes between its fields are reserved, and stay as they are.
constexpr size_t kPortNameAt = 0;
constexpr size_t kNodeNameAt = 8;
constexpr size_t kNamespaceAt = 16;
constexpr size_t kControllerAt = 20;
constexpr size_t kFlagsAt = 24;
constexpr size_t kNqnAt = 28;
constexpr size_t kDriveSize = kNqnAt + kBootNqnSize;

constexpr size_t DriveAt(size_t drive) { return kHeaderSize + drive * kDriveSize; }
static_assert(DriveAt(kBootSlotCount) == kHostNqnAt);

template <size_t N>
void TakeBytes(ByteView bytes, size_t offset, std::array<uint8_t, N>& field) {
  field = bytes.Array<N>(offset).value_or(std::array<uint8_t, N>{});
}

NvmeBootDrive DecodeDrive(ByteView bytes) {
  NvmeBootDrive drive{.namespace_id = bytes.U32(kNamespaceAt).value_or(0),
                      .controller_id = bytes.U16(kControllerAt).value_or(0),
                      .flags = bytes.U8(kFlagsAt).value_or(0)};
  TakeBytes(bytes, kPortNameAt, drive.port_name);
  TakeBytes(bytes, kNodeNameAt, drive.node_name);
  TakeBytes(bytes, kNqnAt, drive.nqn);
  return drive;
}

void EncodeDrive(ByteWriter bytes, const NvmeBootDrive& drive) {
  bytes.Put(kPortNameAt, drive.port_name);
  bytes.Put(kNodeNameAt, drive.node_name);
  bytes.PutU32(kNamespaceAt, drive.namespace_id);
  bytes.PutU16(kControllerAt, drive.controller_id);
  bytes.PutU8(kFlagsAt, drive.flags);
  bytes.Put(kNqnAt, drive.nqn);
}

FcNVMeBootParams DecodeBlock(ByteView slot) {
  FcNVMeBootParams block{.host_nqn = slot.Text(kHostNqnAt, kBootNqnSize)};
  TakeBytes(slot, kHostIdAt, block.host_id);
  for (size_t drive = 0; drive < kBootSlotCount; ++drive) {
    block.drives[drive] = DecodeDrive(slot.Clip(DriveAt(drive)));
  }
  return block;
}

// The host identity comes from this run's read of it, or the block is not written.
zdm::Status EncodeBlock(const DeviceRecord& port, ByteWriter slot, const FcNVMeBootParams& block) {
  zdm::NvmeHostInfo host{};
  if (const zdm::Status status = ZDGetNVMeHostInfo(port.handle, 0, &host)) {
    Trace("SetNVMeBootDeviceEntries: Unable to read the NVMe host identity (0x%x - %s)", status,
          ZDGetErrorString(status));
    return status;
  }
  if (CheckNVMeBootParametersAndDriveMapping(slot) != kOk) {
    slot.PutU32(kSignatureAt, kSignature);
    slot.PutU32(kVersionAt, kVersion);
    slot.PutU32(kLengthAt, kBlockSize);
  }
  for (size_t drive = 0; drive < kBootSlotCount; ++drive) {
    EncodeDrive(slot.Clip(DriveAt(drive)), block.drives[drive]);
  }
  slot.Put(kHostNqnAt, ByteView::OfRecord(host.host_nqn));
  slot.Put(kHostIdAt, host.host_id);
  CoreCalculateChecksum32(slot.Clip(0, kBlockSize), kChecksumAt);
  return zdm::kOk;
}

void TraceBlock(ByteView slot) {
  constexpr char kName[] = "CheckNVMeBootParametersAndDriveMapping";
  const FcNVMeBootParams block = DecodeBlock(slot);
  Trace("%s: Version=%u Length=%u Checksum=0x%x", kName, slot.U32(kVersionAt).value_or(0),
        slot.U32(kLengthAt).value_or(0), slot.U32(kChecksumAt).value_or(0));
  Trace("%s: Host NQN=%s ID=%s", kName, block.host_nqn.c_str(), HexText(block.host_id).c_str());
  for (size_t index = 0; const NvmeBootDrive& drive : block.drives) {
    Trace("%s: Drive %zu Flags=%d WWPN=%s WWNN=%s NQN=%s Controller=%x Namespace=%u", kName,
          index++, drive.flags, ColonHex(drive.port_name).c_str(),
          ColonHex(drive.node_name).c_str(), drive.nqn_text().c_str(), drive.controller_id,
          drive.namespace_id);
  }
}

// The copy of the region that the adapter boots from.
struct ActiveCopy {
  uint32_t region = zdm::region::kNvmeBootParameters;
  ActiveRegionsRecord active{};
  bool guessed = false;
};

ActiveCopy FindActiveCopy(const DeviceRecord& port) {
  ActiveCopy copy;
  if (port.chip_type() < kChipZolt) return copy;
  copy.guessed = CoreGetActiveRegions(port, copy.active) != 0;
  const bool primary = copy.guessed || copy.active.ActiveNVMeParameters == zdm::kPrimaryActive;
  copy.region = primary ? zdm::region::kNvmeParameters : zdm::region::kNvmeParametersSecondary;
  return copy;
}

// Reads a whole region. A failure of the read itself gives `if_unreadable`, unless that is 0.
int ReadBootRegion(const DeviceRecord& port, uint32_t region, Buffer& data,
                   int if_unreadable = kOk) {
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, region, size)) return status;
  const int status = GetOptionROMRegionData(port, region, data);
  return status == kOk || status == kNoMemory || if_unreadable == kOk ? status : if_unreadable;
}

std::optional<ByteWriter> SlotOf(const DeviceRecord& port, Buffer& region) {
  const int number = GetPortIndex(port);
  if (number < 1 || number > kSlotsInRegion) return std::nullopt;
  return region.writer().Slice((number - 1) * kSlotSize, kSlotSize);
}

// The one write of a block's region, as each verified write and put-back sends it.
RegionWriter BlockWriter(const DeviceRecord& port, uint32_t region) {
  return [&port, region](ByteView bytes) {
    uint16_t option = 0;
    return AppUpdateOptionRomEx3(port, bytes, region, option);
  };
}

zdm::Status WriteRegion(const DeviceRecord& port, ByteView data, uint32_t region) {
  return WriteAndCheckRegion(port, data, region, [&] { return BlockWriter(port, region)(data); });
}

// The old copy stays in use until the new one is whole. Where there is one copy only, a write that
// reads back damaged, or tore the region, gets the bytes read before written back once.
int WriteAndActivate(const DeviceRecord& port, Buffer old_bytes, ByteView data, ActiveCopy copy,
                     NvmeBlockBefore& before) {
  // A switch away from a copy that was only guessed might go to the one not written.
  if (copy.guessed) return kAuxImageStatusNotSwitched;
  const uint32_t target = CoreGetAlternateRegion(copy.region, copy.active);
  before.region = copy.region;
  before.target = target;
  before.active = copy.active;
  if (target == copy.region) {
    const CheckedWrite write =
        WriteRegionRestoring(port, target, data, old_bytes, BlockWriter(port, target));
    if (write.restored) {
      Trace("SetNVMeBootDeviceEntries: Region 0x%x holds its old bytes again", target);
    }
    // Bytes that the adapter took, proven or not, are what a later put-back undoes.
    if (write.stored() || write.status == kWrittenNotVerified) before.bytes = std::move(old_bytes);
    if (!write.stored()) before.held = write.held();
    return write.stored() ? kOk : write.status;
  }
  // The switch is undone with the records as they were, so they are read before the first write.
  if (const int status = ReadAuxImageStatus(port, before.aux)) {
    Trace("SetNVMeBootDeviceEntries: Unable to read the aux image status records");
    return status == kCoreNoMemory ? kNoMemory : kRegionUnreadable;
  }
  const zdm::Status status = WriteRegion(port, data, target);
  if (!IsHeld(status)) {
    // A copy that is not proven whole is never switched to, so the drives in use stay.
    if (WasWritten(status)) before.held = Held::kPreviousKept;
    return status == kWrittenNotVerified ? kAuxImageStatusNotSwitched : status;
  }
  const int switched = CoreUpdateAuxImageStatus(port, copy.active, Fetch::kNo, kAuxNvmeParameters);
  // Both records of the switch were written; only the proof is missing.
  before.switched = switched == 0 || switched == kCoreReadFailed;
  if (switched == kCoreReadFailed) return kWrittenNotVerified;
  if (switched == 0) return kOk;
  // The switch puts itself back when it can; which copy holds is read, not assumed.
  before.held = HeldAfterFailedSwitch(port, zdm::region::kNvmeParameters, target);
  return kAuxImageStatusNotSwitched;
}

}  // namespace

bool isValidNVMeParamsSignature(uint32_t word) { return word == kSignature; }

int CheckNVMeBootParametersAndDriveMapping(ByteView slot) {
  const uint32_t length = slot.U32(kLengthAt).value_or(0);
  const std::optional<ByteView> summed = slot.Clip(0, kSlotSize).Slice(0, length);
  if (!isValidNVMeParamsSignature(slot.U32(kSignatureAt).value_or(0)) || length < kHeaderSize ||
      !summed || CoreValidateChecksum32(*summed) != 0) {
    return kNoBootConfiguration;
  }
  TraceBlock(slot);
  return kOk;
}

int GetNVMeBootDeviceEntries(const DeviceRecord& port, FcNVMeBootParams& block) {
  if (port.chip_type() < kChip2031) return kModelUnsupported;
  Buffer data;
  const ActiveCopy copy = FindActiveCopy(port);
  // The other copy may be the one in use: it is not shown as the drives.
  if (copy.guessed) return kRegionUnreadable;
  if (const int status = ReadBootRegion(port, copy.region, data)) return status;
  const std::optional<ByteWriter> slot = SlotOf(port, data);
  if (!slot) return kAdapterNotFound;
  if (const int status = CheckNVMeBootParametersAndDriveMapping(*slot)) return status;
  block = DecodeBlock(*slot);
  return kOk;
}

int SetNVMeBootDeviceEntries(const DeviceRecord& port, const FcNVMeBootParams& block,
                             NvmeBlockBefore* before) {
  const ActiveCopy copy = FindActiveCopy(port);
  Buffer data;
  if (const int status = ReadBootRegion(port, copy.region, data, kNoBootConfiguration)) {
    return status;
  }
  std::optional<Buffer> old_bytes = Buffer::CopyOf(data.view());
  if (!old_bytes) return kNoMemory;
  const std::optional<ByteWriter> slot = SlotOf(port, data);
  if (!slot) return kAdapterNotFound;
  if (const zdm::Status status = EncodeBlock(port, *slot, block)) return status;
  if (const int status = CheckNVMeBootParametersAndDriveMapping(*slot)) return status;
  NvmeBlockBefore unused;
  NvmeBlockBefore& kept = before ? *before : unused;
  const int status = WriteAndActivate(port, std::move(*old_bytes), data, copy, kept);
  if (kept.bytes.size() != 0) kept.written = std::move(data);
  return status;
}

int PutBackNVMeBootDeviceEntries(const DeviceRecord& port, const NvmeBlockBefore& before,
                                 Held& held) {
  held = Held::kNewInForce;
  if (before.switched) {
    if (PutBackAuxImageStatus(port, before.aux) == 0) return kOk;
    // Which copy holds is read, not assumed.
    held = HeldAfterFailedSwitch(port, zdm::region::kNvmeParameters, before.target);
    return kAuxImageStatusNotSwitched;
  }
  if (before.bytes.size() == 0) return kOk;
  const CheckedWrite put_back = PutRegionBack(port, before.region, before.bytes, before.written,
                                              BlockWriter(port, before.region));
  if (put_back.restored) return kOk;
  // Otherwise the region holds the new drives whole, unless it was left damaged or unproven.
  if (put_back.put_back_unverified || put_back.status == kWrittenNotVerified) {
    held = Held::kPutBackUnverified;
  } else if (!put_back.new_held && put_back.status != zdm::kNoMemory) {
    held = Held::kDamaged;
  }
  return put_back.status;
}

}  // namespace kavu
