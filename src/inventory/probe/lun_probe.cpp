#include "inventory/probe/lun_probe.h"

#include <algorithm>

#include "frame/buffer.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "inventory/device_list.h"
#include "inventory/probe/readiness.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/targets.h"

namespace kavu {
namespace {

// REPORT LUNS answers with a header and an entry for each LUN.
constexpr size_t kLunEntrySize = 8;
constexpr uint16_t kFlatAddressing = 0x4000;
constexpr size_t kDefaultLunLimit = 4095;

// In an INQUIRY page, each of these follows the byte that holds its length.
constexpr size_t kPageCodeOffset = 1;
constexpr size_t kLunNameOffset = 8;
constexpr size_t kSerialNumberOffset = 4;

constexpr size_t kShortestOsDeviceName = 8;

std::optional<Buffer> AllocateLunList(size_t limit) {
  return Buffer::Allocate((limit + 1) * kLunEntrySize);
}

bool HasLunList(const ScsiReply& reply) { return reply.ok() || reply.status == zdm::kPartialData; }

bool LacksPage(const ScsiReply& reply) {
  return reply.Is(kSenseIllegalRequest, kAscInvalidField, 0);
}

void StoreCapacity(LunRecord& lun, const Capacity& capacity) {
  lun.LastBlockAddress = capacity.last_block;
  lun.BlockLength = capacity.block_length;
  CoreTrace("Lun (%d) size: %u MB", lun.LunID,
            CoreCalcLunSize(capacity.last_block, capacity.block_length));
}

// False when the disk is to be left out. One that only withholds its capacity is listed; one whose
// request the adapter failed leaves the target's LUN list incomplete.
bool ProbeCapacity(const ScsiNexus& nexus, TargetRecord& target, LunRecord& lun) {
  const Capacity capacity = ReadCapacity(nexus);
  switch (capacity.reply.status) {
    case zdm::kOk:
    case zdm::kDataOverrun:
    case zdm::kDataUnderrun:
      StoreCapacity(lun, capacity);
      return true;
    case zdm::kCheckCondition:
    case zdm::kReservationConflict:
      return true;
    default:
      CoreTrace("RetrieveLunsForTarget: Skipping Lun (%d) - RC failed (0x%x) (%s)", lun.LunID,
                capacity.reply.status, capacity.reply.text());
      target.luns.MarkIncomplete();
      return false;
  }
}

std::optional<LunRecord> ProbeLun(const DeviceRecord& port, TargetRecord& target, uint16_t id) {
  LunRecord lun;
  lun.LunID = id;
  // A LUN left out because the adapter failed its probe leaves the list incomplete: what it
  // would have answered is not known.
  if (const int ready = CheckLunReady(port, target, id, lun.PassivePath); ready != 0) {
    CoreTrace("RetrieveLunsForTarget: Continuing with the next LUN...LUN %d skipped", id);
    if (ready == kLunUnanswered) target.luns.MarkIncomplete();
    return std::nullopt;
  }
  target.CurrentLun = id;
  const ScsiNexus nexus(port, target, id);
  const ScsiReply reply = SendInquiry(nexus, lun.Inquiry);
  if (!reply.ok() || DeviceTypeOf(lun.Inquiry) == kScsiTypeUnknown) {
    CoreTrace(
        "RetrieveLunsForTarget: No device at Lun (%d) - Sense key: 0x%x, asc: 0x%x, ascq: 0x%x", id,
        reply.key(), reply.asc(), reply.ascq());
    if (!reply.ok() && !reply.checked()) target.luns.MarkIncomplete();
    return std::nullopt;
  }
  target.TargetType = DeviceTypeOf(lun.Inquiry);
  const bool connected_disk = lun.Inquiry.peripheral == kScsiDisk;
  if (connected_disk && !ProbeCapacity(nexus, target, lun)) return std::nullopt;

  RetrieveWWULunNumberForLun(port, target, lun);
  if (target.luns.empty()) RetrieveSerialNumberForTarget(port, target, lun);
  lun.OsDeviceName = GetSingleTargetsOSMapping(port, target, id);
  MarkIfNamespace(target, lun);
  return lun;
}

int RefreshLun(const DeviceRecord& port, TargetRecord& target, LunRecord& lun, ByteWriter list) {
  const ScsiNexus nexus(port, target, lun.LunID);
  if (const ScsiReply reply = SendReportLuns(nexus, list); !HasLunList(reply)) {
    CoreTrace("QueryLunsForNPIVTarget: Unable to send SCSI Report Luns Command (0x%x) (%s)",
              reply.status, reply.text());
    return -1;
  }
  SendInquiry(nexus, lun.Inquiry);
  MarkIfNamespace(target, lun);
  if (CheckLunReady(port, target, lun.LunID, lun.PassivePath) != 0) return -1;
  RetrieveWWULunNumberForLun(port, target, lun);
  if (&lun == &target.luns.front()) RetrieveSerialNumberForTarget(port, target, lun);

  lun.LastBlockAddress = lun.BlockLength = kNoCapacity;
  const Capacity capacity = ReadCapacity(nexus);
  if (capacity.reply.ok()) {
    StoreCapacity(lun, capacity);
  } else {
    CoreTrace("QueryLunsForNPIVTarget: Lun (%d) - RC failed (0x%x) (%s)", lun.LunID,
              capacity.reply.status, capacity.reply.text());
  }
  return 0;
}

}  // namespace

int RetrieveLunsForTarget(const DeviceRecord& port, TargetRecord& target) {
  target.luns.clear();
  target.CurrentLun = 0;
  const size_t driver_limit = port.DeviceDriverProperty.max_luns_per_target;
  const size_t limit = driver_limit != 0 ? driver_limit : kDefaultLunLimit;
  std::optional<Buffer> list = AllocateLunList(limit);
  if (!list) {
    CoreLogMessage(kLogError, "RetrieveLunsForTarget: Unable to allocate memory for Lun list");
    return -1;
  }
  const ScsiNexus first_lun(port, target, 0);
  if (const ScsiReply reply = SendReportLuns(first_lun, list->writer()); !HasLunList(reply)) {
    CoreTrace("RetrieveLunsForTarget: Unable to send SCSI Report Luns Command (0x%x) (%s)",
              reply.status, reply.text());
    target.luns.MarkIncomplete();
    return -1;
  }

  InquiryData inquiry;
  target.TargetType =
      SendInquiry(first_lun, inquiry).ok() ? DeviceTypeOf(inquiry) : kScsiTypeUnknown;
  zdm::TargetProperty& property = target.DiscTargetProperty;
  property.port_type =
      property.target_type == zdm::kTargetTypeNvme ? zdm::kPortTypeNvme : zdm::kPortTypeFcp;

  const size_t count = std::min<size_t>(*list->view().Be32(0) / kLunEntrySize, limit);
  for (size_t entry = 1; entry <= count; ++entry) {
    const uint16_t id = *list->view().Be16(entry * kLunEntrySize) & ~kFlatAddressing;
    std::optional<LunRecord> lun = ProbeLun(port, target, id);
    if (lun && !AddLunToLunList(target, std::move(*lun))) {
      CoreTrace("RetrieveLunsForTarget: Duplicate Lun (%d)", id);
    }
  }
  return target.luns.empty() ? -1 : 0;
}

int QueryLunsForNPIVTarget(const DeviceRecord& port, TargetRecord& target) {
  const size_t limit = port.DeviceDriverProperty.max_luns_per_target;
  if (limit == 0) {
    CoreTrace("QueryLunsForNPIVTarget: current driver is missing supported IOCTLS.");
    return -1;
  }
  std::optional<Buffer> list = AllocateLunList(limit);
  if (!list) return -1;
  int result = 0;
  for (LunRecord& lun : target.luns) result = RefreshLun(port, target, lun, list->writer());
  return result;
}

void RetrieveWWULunNumberForLun(const DeviceRecord& port, TargetRecord& target, LunRecord& lun) {
  if (!(target.TargetAbilityFlags & kTargetHasLunNames)) return;
  InquiryPage page;
  const ScsiReply reply = SendPageInquiry({port, target, lun.LunID}, kIdentificationPage, page);
  if (LacksPage(reply)) {
    target.TargetAbilityFlags &= ~kTargetHasLunNames;
  } else if (page[kPageCodeOffset] == kIdentificationPage) {
    const size_t length = page[kLunNameOffset - 1];
    lun.LunWWULNSize = std::min(length, lun.LunWWULN.size());
    if (length > lun.LunWWULNSize)
      CoreTrace("Lun (%d) name of %zu bytes is cut", lun.LunID, length);
    ByteWriter(lun.LunWWULN).Put(0, ByteView(page).Clip(kLunNameOffset, lun.LunWWULNSize));
  } else if (!reply.ok()) {
    CoreTrace("Unable to issue Lun name inquiry command (0x%x) (%s)", reply.status, reply.text());
    // A name that the adapter could not ask for is not known to be absent.
    if (!reply.checked()) target.luns.MarkIncomplete();
  }
}

void RetrieveSerialNumberForTarget(const DeviceRecord& port, TargetRecord& target,
                                   const LunRecord& lun) {
  InquiryPage page;
  const ScsiReply reply = SendPageInquiry({port, target, lun.LunID}, kSerialNumberPage, page);
  if (LacksPage(reply)) {
    CoreTrace("Lun (%d) does not support Serial Number via inquiry", lun.LunID);
    return;
  }
  const bool answered = page[kPageCodeOffset] == kSerialNumberPage;
  target.MarkRead(TargetFact::kSerialNumber, answered);
  if (!answered) {
    CoreTrace("Unable to issue Serial Number inquiry command (0x%x) (%s)", reply.status,
              reply.text());
    return;
  }
  const bool nvme = target.has_nvme_info();
  const ByteView serial = nvme ? ByteView::OfRecord(target.NvmeTargetInfo.serial_number)
                               : ByteView(page).Clip(kSerialNumberOffset);
  const size_t length = nvme ? serial.size() : page[kSerialNumberOffset - 1];
  target.SerialNumber = {};
  ByteWriter(target.SerialNumber).Put(0, serial);
  target.SerialNumberLength = std::min(length, target.SerialNumber.size());
  if (length > target.SerialNumberLength) CoreTrace("Serial Number of %zu bytes is cut", length);
  // A target that the driver calls NVMe stays so when its NVMe information could not be read.
  if (nvme || target.DiscTargetProperty.target_type != zdm::kTargetTypeNvme) {
    target.DiscTargetProperty.target_type = nvme ? zdm::kTargetTypeNvme : zdm::kTargetTypeFcp;
  }
}

void MarkIfNamespace(const TargetRecord& target, LunRecord& lun) {
  if (!target.is_nvme()) return;
  lun.LunFlags |= kLunIsNamespace;
  // Without the target's NVMe information, the revision that the LUN itself gave.
  if (target.has_nvme_info()) {
    lun.NvmeLunRevision = target.NvmeTargetInfo.firmware_revision;
  } else {
    lun.NvmeLunRevision = {};
    ByteWriter::OfRecord(lun.NvmeLunRevision).Put(0, ByteView::OfRecord(lun.Inquiry.revision));
  }
  // A LUN first probed before its target was known as NVMe is marked later, and its id with it.
  if (lun.Inquiry.peripheral == kScsiDisk) lun.NvmeNamespaceId = lun.LunID;
}

std::optional<std::string> GetSingleTargetsOSMapping(const DeviceRecord& port,
                                                     const TargetRecord& target, uint16_t lun) {
  zdm::Text<zdm::kOsDeviceNameSize> field{};
  const zdm::Status status =
      mxa_get_os_device_name_by_handle(port.handle, target.target_id(), lun, field.data());
  if (status != zdm::kOk) return std::nullopt;
  std::string name = DeviceText(field);
  if (name.size() < kShortestOsDeviceName) name.clear();
  return name;
}

void CoreUpdateLunOSDeviceName() {
  // Not a walk: discovery reads the system's name of each LUN.
  for (const DeviceRecord& port : GetDeviceList()) {
    for (TargetRecord& target : port.targets()) {
      RefreshTargetProperty(port, target);
      if (target.TargetMultipathControl & (kMultipathUnconfigured | kMultipathHidden)) continue;
      for (LunRecord& lun : target.luns) {
        if (lun.enabled()) lun.OsDeviceName = GetSingleTargetsOSMapping(port, target, lun.LunID);
      }
    }
  }
}

}  // namespace kavu
