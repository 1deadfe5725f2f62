#include "persist/stored_data.h"

#include "frame/console.h"
#include "inventory/capabilities.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"

namespace kavu {

int ReadBindType(const DeviceRecord& port, bool& by_port_name) {
  by_port_name = true;
  return isBindByPortName(port, by_port_name) == zdm::kOk ? kOk : kPersistentReadFailed;
}

std::optional<StoredTargets> ReadStoredTargets(const DeviceRecord& port) {
  FoPortSummaryList list{};
  if (!IsGoodRead(IZDFoGetTargetData(port.handle, port.instance, FailoverIdentity(port), list,
                                     FoSource::kPersistent))) {
    return std::nullopt;
  }
  StoredTargets stored;
  for (const FoPortSummaryEntry* entry : UsedEntries(list)) {
    if (entry->node_name != Wwn{}) stored.push_back(*entry);
  }
  return stored;
}

LunData ReadLunData(const DeviceRecord& port, FoSource source) {
  FoLunDataListPtr list = NewFoLunDataList();
  if (!list) return {.status = kNoMemory};
  const int status =
      IZDFoGetLunData(port.handle, port.instance, FailoverIdentity(port), *list, source);
  if (!IsGoodRead(status)) return {.status = kPersistentReadFailed};
  return {.list = std::move(list)};
}

const FoPortSummaryEntry* FindEntry(const StoredTargets& stored, const Wwn& wwnn, const Wwn& wwpn) {
  return FindFirst(stored, [&](const auto& entry) { return HasNames(entry, wwnn, wwpn); });
}

const FoLunDataEntry* FindEntry(const FoLunDataList& list, const Wwn& wwnn, const Wwn& wwpn) {
  if (wwpn == Wwn{}) return nullptr;  // would match a free slot
  return FindFirst(list.entries, [&](const auto& entry) { return HasNames(entry, wwnn, wwpn); });
}

TargetRecord* TargetOf(const DeviceRecord& port, const FoLunDataEntry& entry) {
  return FindTargetByWWNNAndWWPNInTargetList(port, entry.node_name, entry.port_name);
}

void RequestLunStates(TargetRecord& target, const FoLunDataEntry& entry, uint8_t extra) {
  target.TargetAgentFlags |= kTargetSaveLunStates;
  for (LunRecord& lun : target.luns) {
    if (lun.LunID < kFoMaxLuns) lun.RequestedLunData = entry.luns[lun.LunID] | extra;
  }
}

int ReportStoreUnreadable() { return ReportFailure(kPersistentReadFailed, kStoreUnreadableText); }

int ReportStoreUnreadable(const DeviceRecord& port, int result) {
  return ReportFailure(result, "%s (HBA %u)", kStoreUnreadableText, port.instance);
}

int ReportNoBindings(const DeviceRecord& port) {
  return ReportFailure(kNoBinding,
                       "Configuration aborted with this HBA %u). No persistent binding data found!",
                       port.instance);
}

int ReportNotBound(int result, const Wwn& name) {
  return ReportFailure(result, "Configuration aborted. Target %s is not persistently bound!",
                       ColonHex(name).c_str());
}

int ReportTargetAbsent(const Wwn& port_name) {
  return ReportFailure(kNoBinding, "Device not found - %s!", ColonHex(port_name).c_str());
}

bool HasFailoverDriver(const DeviceRecord& port) { return isCurrDriverType(port, "-fo"); }

int DetectFailOverConfigBySBMAllHBAs() {
  if (GetMyDeviceList().empty()) return ReportFailure(kPersistentReadFailed, kNoAdaptersText);
  return AnyOf(GetMyDeviceList(), HasFailoverDriver) ? kFailoverConfigured : kOk;
}

int DetectFailOverConfigBySBMSpecificHBA(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return ReportStoreUnreadable();
  const auto is_hidden = [](const auto& entry) { return (entry.control & kMultipathHidden) != 0; };
  return AnyOf(*stored, is_hidden) ? kFailoverConfigured : kOk;
}

int NeedsPlainStore() {
  // Without ports there are two messages, and they share one document.
  xml::Document document(output.bXmlOutPut && GetMyDeviceList().empty());
  document.OmitStatus();
  const int found = DetectFailOverConfigBySBMAllHBAs();
  if (found == kOk) return kOk;
  if (found != kFailoverConfigured) return ReportStoreUnreadable();
  return ReportFailure(kFailoverDriverRefused, "Option is unsupported with failover driver!");
}

}  // namespace kavu
