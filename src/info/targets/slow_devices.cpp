#include "info/targets/slow_devices.h"

#include "adapter/congestion.h"
#include "frame/console.h"
#include "frame/status.h"
#include "frame/text.h"
#include "info/port_congestion.h"
#include "info/targets/target_rows.h"
#include "inventory/capabilities.h"
#include "inventory/port_status.h"
#include "inventory/targets.h"
#include "report/congestion_text.h"
#include "report/pager.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "xml/adapter_element.h"

namespace kavu {
namespace {

bool DriverReportsCongestion(const DeviceRecord& port) {
  return CoreIsDriverWithSanCongMgmtV2Support(port) || CoreIsDriverWithSanCongMgmtSupport(port);
}

// Why the port knows of no slow devices; the result is 0 when it may.
Outcome CheckPort(DeviceRecord& port) {
  if (port.chip_type() < kChipFenno) {
    return Failure(kModelUnsupported, "Operation is not supported with current HBA %u (%s)!",
                   port.instance, port.model().c_str());
  }
  const std::optional<bool> enabled = CoreIsZEFNFeatureEnabled(port);
  if (!enabled) return PortUnread(port);
  if (!*enabled) return CongestionManagementOff(port);
  const std::optional<uint8_t> flags = CoreGetSanCongMgmtFabricConnectionMode(port);
  if (!flags) return PortUnread(port);
  // A port that is not logged in to a fabric reads no flags from it: it sees no target, which is
  // a state, where a fabric that lacks the feature refuses.
  if (*flags == 0) {
    const std::optional<int> state = ReadHBADevicePortStatus(port);
    if (!state) return PortUnread(port);
    if (*state == zdm::kPortOnline) {
      return Failure(kFabricWithoutCongestionManagement,
                     "Congestion Management not available on connected fabric");
    }
  }
  if (!DriverReportsCongestion(port)) {
    return Failure(kDriverUnsupported,
                   "Command aborted! Please update existing driver(%s) and try again.",
                   ShownText(port.driver_version()).c_str());
  }
  return Outcome{};
}

// A first-generation driver keeps no state, only the events.
bool IsCongested(const DeviceRecord& port, const TargetRecord& target) {
  const zdm::TargetProperty& property = target.DiscTargetProperty;
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) return property.congestion_state != 0;
  return property.current_events != 0;
}

// The result of the last target listed; nothing when none was.
std::optional<int> ListTargets(const DeviceRecord& port, bool list) {
  const auto show = output.bXmlOutPut ? XML_EmitSANCongestionTargetInfo : SANCongestionTargetInfo;
  std::optional<int> result;
  ListPager pager;
  size_t remaining = port.targets().size();
  for (TargetRecord& target : port.targets()) {
    RefreshTargetProperty(port, target);
    const bool listed = list && IsCongested(port, target);
    if (listed) result = show(port, target);
    pager.ItemDone(--remaining > 0 && listed && !output.bXmlOutPut);
  }
  return result;
}

int ReportSlowDevices(DeviceRecord& port, bool list) {
  if (const Outcome refusal = CheckPort(port); refusal.failed) return Report(refusal);
  if (port.targets().empty()) return Report(NoTargetsState(port));

  xml::PortDocument document(&port, output.bXmlOutPut ? xml::kWholeDocument : xml::kBodyOnly);
  if (const std::optional<int> result = ListTargets(port, list)) return *result;
  if (output.bXmlOutPut) {
    const xml::Tag empty("Congestion", xml::kTwoTabs);
    document.SetStatus({.message = "Congestion not detected"});
  } else {
    vumoPrint("Congestion not detected with HBA %u (%s)", port.instance, port.model().c_str());
  }
  return kOk;
}

void EmitCongestedTarget(const DeviceRecord& port, const TargetRecord& target) {
  constexpr uint16_t kDeviceSpecificReason = 15;  // has no name in this report
  const zdm::TargetProperty& property = target.DiscTargetProperty;
  xml::Element element("CongestedTarget");
  element.Add("WWPN", ColonHex(target.wwpn()));
  element.Add("CongestionCurrentState", CoreIsDriverWithSanCongMgmtV2Support(port)
                                            ? CongestionStateText(property.congestion_state)
                                            : "Slow");
  if (const std::string events = TargetEventsText(property.current_events); !events.empty()) {
    element.Add("LastEvent", events);
  }
  element.AddFormatted("SecondsSinceLastEvent", "%u", property.seconds_since_last_event);
  element.Add("LinkIntegrityEventType", LinkIntegrityEventText(property.link_integrity_type));
  element.AddFormatted("LinkIntegrityThreshold", "%u", property.link_integrity_threshold);
  element.Add("DeliveryReasonCode", property.delivery_reason == kDeviceSpecificReason
                                        ? "Reserved"
                                        : DeliveryReasonText(property.delivery_reason));
  Trace("SANCongestionTargetInfo: Peer Congestion Event Type 0x%x", property.peer_congestion_type);
  element.Add("PeerCongestionEventType", CongestionEventText(property.peer_congestion_type));
  element.AddFormatted("PeerCongestionEventPeriod", "%u", property.peer_congestion_period_ms);
}

}  // namespace

int ListAdapterSanCongMgmtSlowDevices(DeviceRecord& port, bool list) {
  Trace("ListAdapterSanCongMgmtSlowDevices: Enter");
  const int result = ReportSlowDevices(port, list);
  Trace("ListAdapterSanCongMgmtSlowDevices: return %d", result);
  return result;
}

int SANCongestionTargetInfo(const DeviceRecord& port, const TargetRecord& target) {
  PrintTargetBlock(CongestedTargetLines(port, target));
  return kOk;
}

int XML_EmitSANCongestionTargetInfo(const DeviceRecord& port, const TargetRecord& target) {
  const xml::TargetElement element(&target);
  EmitLeaves(xml::kTwoTabs, CongestedTargetIdentity(port, target));
  const xml::Tag status("ZefnStatus", xml::kTwoTabs);
  EmitLeaves("\t\t\t", CongestedTargetEvents(port, target));
  return kOk;
}

void EmitCongestedTargets(DeviceRecord& port) {
  const xml::Tag element("CongestionInfo", xml::kTab);
  if (port.chip_type() < kChipFenno) return xml::Line("Feature not supported");
  const std::optional<bool> enabled = CoreIsZEFNFeatureEnabled(port);
  if (!enabled) return xml::Line("%s", PortUnread(port).message.c_str());
  if (!*enabled) return xml::Line("ZEFN Feature is currently disabled");
  Trace("XML_2_EmitAllInfoForThisOneDevice: ScmRdfFabricConnection=0x%x",
        CoreGetSanCongMgmtFabricConnectionMode(port).value_or(0));
  if (!DriverReportsCongestion(port)) return;

  bool found = false;
  for (const TargetRecord& target : port.targets()) {
    if (!IsCongested(port, target)) continue;
    EmitCongestedTarget(port, target);
    found = true;
  }
  if (!found) xml::Line("Congestion not detected");
}

}  // namespace kavu
