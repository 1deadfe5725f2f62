#include "inventory/probe/target_probe.h"

#include "frame/log.h"
#include "frame/text.h"
#include "inventory/core_state.h"
#include "inventory/probe/lun_probe.h"
#include "inventory/probe/readiness.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/targets.h"

namespace kavu {
namespace {

bool DriverSaysNvme(const TargetRecord& target) {
  return target.DiscTargetProperty.target_type == zdm::kTargetTypeNvme ||
         target.DiscTargetProperty.port_type == zdm::kPortTypeNvme;
}

void ProbeDiscoveredTarget(const DeviceRecord& port, TargetRecord& target) {
  if (!ProbeReadiness(port, target)) {
    CoreTrace("RetrieveTargetSummaryForDevice: Target (%s) is not ready",
              ColonHex(target.wwpn()).c_str());
    return;
  }
  // Without it the LUNs are probed as FCP ones, though a later read may find it.
  if (DriverSaysNvme(target)) ReadNvmeTargetInfo(port, target);
  IdentifyTarget(port, target);
  RetrieveLunsForTarget(port, target);
  if (!LoadBeaconState(port, target)) {
    CoreLogMessage(kLogWarning,
                   "RetrieveTargetSummaryForDevice: Unable to read persist target beacon");
  }
}

void TraceNvmeInfo(const zdm::NvmeTargetInfo& info) {
  CoreTrace("NVMe target: VID=0x%04x SSVID=0x%04x SN=%s Model=%s FWRevision=%s", info.vendor_id,
            info.subsystem_vendor_id, DeviceText(info.serial_number).c_str(),
            DeviceText(info.model).c_str(), DeviceText(info.firmware_revision).c_str());
  CoreTrace("NVMe target: GUID=%s IEEE=%d %d %d Controller=0x%04x NQN=%s",
            HexText(info.guid).c_str(), info.ieee_oui[0], info.ieee_oui[1], info.ieee_oui[2],
            info.controller_id, DeviceText(info.nqn).c_str());
}

}  // namespace

void RetrieveTargetSummaryForDevice(const DeviceRecord& port) {
  port.targets().clear();
  for (uint32_t index = 0; index < port.DevicePortProperty.target_count; ++index) {
    TargetRecord target = CreateNewTarget();
    target.DiscoveryIndex = index;
    if (const zdm::Status status =
            ZDGetDiscTargetProperty(port.handle, 0, index, 0, &target.DiscTargetProperty)) {
      CoreTrace("Unable to query target (%d) - (0x%x) (%s)", index, status,
                ZDGetErrorString(status));
      port.targets().MarkIncomplete();
      continue;
    }
    if (IsNullTarget(target.wwnn())) {
      CoreTrace("RetrieveTargetSummaryForDevice: Null target (%d)", index);
      continue;
    }
    ProbeDiscoveredTarget(port, target);
    if (!AddTargetToTargetList(port, std::move(target))) {
      CoreTrace("RetrieveTargetSummaryForDevice: Duplicate target (%d)", index);
    }
  }
}

int QueryNPIVTargetInformation(const DeviceRecord& port, TargetRecord& target) {
  target.TargetAgentFlags |= kTargetConfigured;
  target.TargetAbilityFlags |= kTargetConfirmed | kTargetHasLunNames;
  if (!ProbeReadiness(port, target)) {
    CoreTrace("QueryNPIVTargetInformation: Target (%s) is not ready",
              ColonHex(target.wwpn()).c_str());
    return -1;
  }
  zdm::TargetProperty& property = target.DiscTargetProperty;
  target.TargetLoopID = property.loop_id;
  if (!target.has_nvme_info() && !DriverSaysNvme(target)) {
    property.target_type = zdm::kTargetTypeFcp;
  } else if (ReadNvmeTargetInfo(port, target)) {
    property.target_type = zdm::kTargetTypeNvme;
    TraceNvmeInfo(target.NvmeTargetInfo);
  }
  if (IdentifyTarget(port, target)) target.TargetType = DeviceTypeOf(target.Inquiry);
  QueryLunsForNPIVTarget(port, target);
  if (!LoadBeaconState(port, target)) {
    CoreTrace("QueryNPIVTargetInformation: Unable to read persist target beacon");
  }
  return 0;
}

TargetRecord CreateNewTarget() {
  TargetRecord target;
  target.Inquiry = {.vendor = {"N/A"}, .product = {"N/A"}, .revision = {"N/A"}};
  target.TargetAgentFlags = kTargetConfigured;
  target.TargetAbilityFlags = kTargetConfirmed | kTargetHasLunNames;
  return target;
}

bool IsNullTarget(const Wwn& wwnn) { return wwnn[0] == 0 && wwnn[4] == 0; }

bool ProbeReadiness(const DeviceRecord& port, TargetRecord& target) {
  target.TargetFlags &= ~kTargetReady;
  const int ready = CheckTargetReady(port, target);
  // A target that the adapter could not ask is kept without LUNs, which are not known to be none.
  if (ready == kTargetUnanswered) target.luns.MarkIncomplete();
  if (ready != 0) return false;
  target.TargetFlags |= kTargetReady;
  return true;
}

bool ReadNvmeTargetInfo(const DeviceRecord& port, TargetRecord& target) {
  const ScsiNexus nexus(port, target, 0);
  zdm::NvmeTargetInfo info{};
  const bool read = ZDGetNVMeTargetInfo(nexus.handle, &nexus.address, &info) == zdm::kOk;
  target.MarkRead(TargetFact::kNvmeInfo, read);
  if (!read) return false;
  target.TargetFlags |= kTargetNvme;
  target.NvmeTargetInfo = info;
  return true;
}

bool IdentifyTarget(const DeviceRecord& port, TargetRecord& target) {
  const bool answered = SendInquiry({port, target, 0}, target.Inquiry).ok();
  target.MarkRead(TargetFact::kInquiry, answered);
  UpdateTargetWithOEMParameters(target);
  return answered;
}

void UpdateTargetWithOEMParameters(TargetRecord& target) {
  target.TargetAbilityFlags |= kTargetHasLunNames;
  if (target.vendor().starts_with("ORVY") && target.product().starts_with("TQ660")) {
    target.TargetAbilityFlags &= ~kTargetHasLunNames;
  }
}

bool LoadBeaconState(const DeviceRecord& port, TargetRecord& target) {
  const std::string key = CoreBuildTargetBeaconKey(port.instance, target.wwpn());
  return CoreGetTargetBeaconState(key, target.BeaconState) == 0;
}

}  // namespace kavu
