#include "vport/lun_qos_commands.h"

#include "adapter/lun_qos.h"
#include "frame/console.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "inventory/targets.h"
#include "report/lines.h"
#include "report/lun_block.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "vport/lun_qos_items.h"

namespace kavu {
namespace {

int NeedsLunQoS(const DeviceRecord& port) {
  if (CoreIsLunQoSEnable(port) == 0) return 0;
  return ReportFailure(kLunQoSUnsupported, "LUN QoS feature is not supported with HBA %u (%s)!",
                       port.instance, DisplayModel(port).c_str());
}

// Unlike other commands, these tell their success in XML too.
int ReportWithMessage(const Outcome& success) {
  if (!output.bXmlOutPut) return Report(success);
  XML_EmitStatusMessage(xml::kStatusGood, success.message, success.reboot, true, true);
  return success.result;
}

// Calls `use(target, data)` with the target's levels, or reports why they cannot be had.
template <typename Use>
int WithLevels(const DeviceRecord& port, const Wwn& wwpn, Use use) {
  if (const int refusal = NeedsLunQoS(port)) return refusal;
  const TargetRecord* target = FindTargetInTargetListByWWPN(port, wwpn);
  if (!target) return Report(NoSuchTarget(wwpn));
  LunQosData data{.target = wwpn};
  if (CoreGetTargetLunQoSData(port, data) != 0) {
    return ReportFailure(kLunQoSReadFailed, "Unable to read QoS LUN configuration of Target %s",
                         ColonHex(wwpn).c_str());
  }
  return use(*target, data);
}

int ShowLevels(const TargetRecord& target, const LunQosData& data) {
  if (data.target != target.wwpn()) return 0;
  // A target that is not online was not asked for its LUNs: its state stands in their place.
  if (!target.online()) {
    PrintField("Status", TargetStateText(target));
    return 0;
  }
  const auto show = [&](const LunRecord& lun) {
    if (lun.LunID < data.levels.size()) DisplayLunQoSInfo(lun, data.levels[lun.LunID]);
  };
  if (GetQoSLunList().empty()) {
    for (const LunRecord& lun : target.luns) show(lun);
  }
  for (const QoSLunItem& item : GetQoSLunList()) {
    const auto is_meant = [&](const LunRecord& lun) { return lun.LunID == item.lun; };
    if (const LunRecord* lun = FindFirst(target.luns, is_meant)) show(*lun);
  }
  return 0;
}

}  // namespace

// A target whose LUNs were not all read shows the levels of those that were, then fails.
int DisplayTargetLunQoSConfig(const DeviceRecord& port, const Wwn& target) {
  return WithLevels(port, target, [&](const TargetRecord& found, const LunQosData& data) {
    return EndListing(UnreadLuns(port, found), ShowLevels(found, data));
  });
}

int SetTargetLunQoSConfig(const DeviceRecord& port, const Wwn& target) {
  return WithLevels(port, target, [&](const TargetRecord&, LunQosData& data) {
    for (const QoSLunItem& item : GetQoSLunList()) {
      if (data.target == target && item.lun < data.levels.size()) data.levels[item.lun] = item.qos;
    }
    const std::string name = ColonHex(target);
    Held held = Held::kUnsaid;
    if (CoreSetTargetLunQoSConfig(port, data, &held) != 0) {
      return Report(
          WithInForce(Failure(kLunQoSWriteFailed,
                              "Unable to apply LUN QoS configuration for Target %s", name.c_str()),
                      HeldText(held)));
    }
    return ReportWithMessage(Success(
        0, "LUN QoS configuration updated. Changes have been applied to Target %s", name.c_str()));
  });
}

int SaveTargetLunQoSConfig(const DeviceRecord& port) {
  if (const int refusal = NeedsLunQoS(port)) return refusal;
  if (port.chip_type() < kChip2031) return Report(NotSupportedOn(port, kModelUnsupported));
  const std::string model = DisplayModel(port);
  const char* in_force = "";
  if (CoreSaveTargetLunQoSConfig(port, GetPortIndex(port), in_force) != 0) {
    return Report(WithInForce(
        Failure(kLunQoSSaveFailed, "Unable to save new LUN QoS configuration of HBA %u (%s)!",
                port.instance, model.c_str()),
        in_force));
  }
  return ReportWithMessage(
      WithReboot(Success(0, "Lun QoS Configuration of HBA %u (%s) has been saved successfully",
                         port.instance, model.c_str())));
}

}  // namespace kavu
