#include "nvram/boot/nvme_devices.h"

#include "adapter/aux_copies.h"
#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "frame/log.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/targets.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/settings.h"
#include "nvram/image.h"
#include "nvram/store.h"
#include "report/target_text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

void CompleteFromTarget(BootDeviceEntry& request, const TargetRecord& target) {
  const zdm::NvmeTargetInfo& info = target.NvmeTargetInfo;
  request.targetId = target.target_id();
  request.controllerId = info.controller_id;
  if (SameWord(request.nqn, kDefaultNqn)) request.nqn = ByteView::OfRecord(info.nqn).Text();
}

// Storage whose NVMe information could not be read gives no NQN or controller id to store, and a
// namespace that it does not list may be one that could not be read.
Outcome CheckTarget(const DeviceRecord& port, const TargetRecord& target,
                    const BootDeviceEntry& request) {
  if (target.nvme_info_unread()) return *UnreadLunsOf(port, target);
  if (HasBootMode(kBootModeNvme) && !target.has_nvme_info()) {
    return Failure(kBadBootDevice, "Configuring NVMe BFS with FCP target is not supported!");
  }
  const auto requested = [&](const LunRecord& lun) { return lun.NvmeNamespaceId == request.lun; };
  if (AnyOf(target.luns, requested)) return {};
  return MissingButUnread(port, &target)
      .value_or(Failure(kBadBootDevice, "Configuration aborted. Invalid namespace id!"));
}

NvmeBootDrive DriveOf(const BootDeviceEntry& request) {
  if (request.clears()) return {};
  NvmeBootDrive drive{request.portName, request.nodeName, request.lun, request.controllerId,
                      request.flags};
  ByteWriter(drive.nqn).PutText(0, kBootNqnSize, request.nqn);
  return drive;
}

constexpr char kNewDrivesInForceText[] = "The new NVMe boot drives are in force.";

// The words after drives that could not be given back over switches that were not stored. The
// failure's own line says that the NVRAM keeps its old switches, so the NVRAM's words that say so
// are left out and any others kept. Then come the drives that hold: the new ones, and the copy of
// the block in use when the write switched to it, or what `drives` says.
std::string DrivesLeftText(const DeviceRecord& port, const NvmeBlockBefore& before, InForce nvram,
                           Held drives) {
  if (nvram.held == Held::kPreviousRestored || nvram.held == Held::kPreviousKept) {
    nvram.held = Held::kUnsaid;
  }
  const auto joined = [](std::string text, std::string_view more) {
    if (!text.empty() && !more.empty()) text += ' ';
    return text += more;
  };
  if (drives != Held::kNewInForce) return joined(nvram.Text(), HeldText(drives));
  std::string text = joined(kNewDrivesInForceText, nvram.Text());
  ActiveRegionsRecord now{};
  if (!before.switched || CoreGetActiveRegions(port, now) != 0) return text;
  return joined(std::move(text),
                MovedCopiesText(before.active, now, static_cast<uint8_t>(~kAuxNvmeParameters)));
}

}  // namespace

BootChange SearchNVMeBootDeviceEntryList(const HBAParamsRecord& record,
                                         const FcNVMeBootParams& block, BootRequests list) {
  using enum BootChange;
  Trace(
      "SearchNVMeBootDeviceEntryList: NVMeEnable=%u DisableBIOS=%u EnableSelectiveLogin=%u "
      "EnableSelectiveLUN=%u EnableBootOrderList=%u ForceWorldLogin=%u "
      "EnableFabricAssignBootLun=%u",
      record.NVMeEnable, record.DisableBIOS, record.EnableSelectiveLogin, record.EnableSelectiveLUN,
      record.EnableBootOrderList, record.ForceWorldLogin, record.EnableFabricAssignBootLun);
  const BootDeviceEntry* request = FirstBootRequest(list);
  if (!request) return kRemove;
  const NvmeBootDrive& drive = block.drives[request->bootEntry];
  if (drive.port_name == Wwn{}) return request->clears() ? kRemove : kAdd;
  const bool same = drive.port_name == request->portName && drive.namespace_id == request->lun &&
                    drive.flags == request->flags;
  return same ? kRepeat : kReplace;
}

Outcome UpdateNVMeBootDeviceEntryList(const DeviceRecord& port, FcNVMeBootParams& block,
                                      std::span<BootDeviceEntry> list) {
  for (BootDeviceEntry& request : list) {
    const TargetRecord* target =
        FindNVMeTargetByWWNNAndWWPNInTargetList(port, request.nodeName, request.portName);
    if (target && !request.clears()) {
      CompleteFromTarget(request, *target);
      if (Outcome refusal = CheckTarget(port, *target, request); refusal.failed) return refusal;
    }
    if (request.has_slot()) block.drives[request.bootEntry] = DriveOf(request);
  }
  return {};
}

int SetNVMeParametersAndDriveMapping(DeviceRecord& port, const HBAParamsRecord& record,
                                     const FcNVMeBootParams& block, std::string& in_force) {
  // The switches are edited, and all that their image keeps is read, before the first write, so
  // that a failed edit or read leaves the adapter as it was.
  if (const int refusal = RequireNvramToEdit(__func__, port)) return refusal;
  NvramCopy image;
  if (const zdm::Status status = WithNVMeBootSwitches(port, record, image)) return status;
  if (const int status = PrepareNvramImage(port, image, Preserve::kIdentity)) return status;
  NvmeBlockBefore before;
  const int written = SetNVMeBootDeviceEntries(port, block, &before);
  if (written != kOk && written != kWrittenNotVerified) {
    // A refused write whose put-back was refused too may leave the new drives in force; the
    // switches are not written after it.
    if (before.held == Held::kNewInForce) {
      Trace("SetNVMeParametersAndDriveMapping: The old NVMe boot drives could not be put back!");
      in_force = DrivesLeftText(port, before, {}, Held::kNewInForce);
      return kNvmeDrivesWithoutSwitches;
    }
    in_force = HeldText(before.held);
    return written;
  }
  const NvramUpdate switches = StorePreparedNvramImage(port, image, true);
  in_force = switches.in_force.Text();
  if (switches.stored) return switches.result != kOk ? switches.result : written;
  // The switches stay as they were, and so must the drives.
  Held drives = Held::kNewInForce;
  const int put_back = PutBackNVMeBootDeviceEntries(port, before, drives);
  if (put_back == kOk) return switches.result;
  Trace("SetNVMeParametersAndDriveMapping: The old NVMe boot drives could not be put back!");
  in_force = DrivesLeftText(port, before, switches.in_force, drives);
  return drives == Held::kNewInForce ? kNvmeDrivesWithoutSwitches : switches.result;
}

int SetNVMeBootConfiguration(DeviceRecord& port, const HBAParamsRecord& record,
                             FcNVMeBootParams& block, std::span<BootDeviceEntry> list,
                             const char*& in_force) {
  std::string said;
  const int status = SetNVMeBootConfiguration(port, record, block, list, said);
  in_force = KeptText(std::move(said));
  return status;
}

int SetNVMeBootConfiguration(DeviceRecord& port, const HBAParamsRecord& record,
                             FcNVMeBootParams& block, std::span<BootDeviceEntry> list,
                             std::string& in_force) {
  const Outcome merge = UpdateNVMeBootDeviceEntryList(port, block, list);
  if (!merge.failed) return SetNVMeParametersAndDriveMapping(port, record, block, in_force);
  Trace("SetNVMeBootConfiguration: %s", merge.message.c_str());
  return merge.result;
}

}  // namespace kavu
