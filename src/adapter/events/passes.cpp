/*
 * Watches the ports for changes, keeps their status bits up to date, raises alarms and decides
 * whether the device list has to be rebuilt. The event passes over the user's list and the core
 * list share HandleEvents, with an Audience to tell them apart; two more passes poll the port
 * states and the LUN paths. In the core list they meet in DeviceStatus: a link-down event sets the
 * bits that the state pass tests, so that an outage already reported does not ask for a rebuild
 * again.
 */
#include "adapter/events/passes.h"

#include <algorithm>
#include <span>

#include "adapter/flash_status.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/os.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "inventory/failover_data.h"
#include "inventory/port_property.h"
#include "inventory/port_status.h"
#include "zdm/events.h"

namespace kavu {
namespace {

constexpr uint32_t kMaxEvents = 64;

// What an event is called, and what it does to a port's status.
struct EventKind {
  uint32_t code;
  const char* text;
  uint32_t sets = 0;
  uint32_t clears = 0;
  bool asks_for_rebuild = false;
};

constexpr EventKind kUnknownEvent = {0, "**Unknown**"};
constexpr EventKind kEventKinds[] = {
    {zdm::kEventLip, "Lip Occurred", kPortLipOccurred},
    {zdm::kEventLinkUp, "Link Up", kPortCameUp, kPortDown},
    {zdm::kEventLinkDown, "Link Down", kPortDown, 0, true},
    {zdm::kEventLipReset, "Lip Reset Occurred"},
    {zdm::kEventStateChange, "SCR Update", kPortUpdated, 0, true},
    {zdm::kEventDeviceUpdate, "Device Update", kPortUpdated, 0, true},
    {zdm::kEventDportDiagnosis, "Dport Diagnosis", kPortDiagnostic},
    {zdm::kEventFecActive, "FEC Active", kPortFecActive},
};

const EventKind& KindOf(const zdm::Event& event) {
  const auto kind = std::ranges::find(kEventKinds, event.code, &EventKind::code);
  return kind == std::end(kEventKinds) ? kUnknownEvent : *kind;
}

// To whom an event pass reports.
struct Audience {
  const char* pass;
  bool is_user;  // who is shown each event; otherwise they are logged
  [[gnu::format(printf, 1, 2)]] void (*trace)(const char* format, ...);

  std::string Name(const DeviceRecord& port) const {
    return std::to_string(port.instance) + (is_user ? "-" + port.model() : "");
  }
};
constexpr Audience kUser = {"handleAEN", true, Trace};
constexpr Audience kCore = {"CoreHandleAEN", false, CoreTrace};

void Alarm(const DeviceRecord& port, AlarmReason reason = AlarmReason::kPortStatus,
           std::string_view text = {}) {
  CoreGenerateHostNotificationAlarm(static_cast<int>(port.instance), reason, text);
}

std::vector<zdm::Event> ReadEvents(const Audience& audience, const DeviceRecord& port) {
  std::vector<zdm::Event> events(kMaxEvents);
  uint32_t count = 0;
  const zdm::Status status =
      ZDGetAen(port.handle, events.data(), kMaxEvents * sizeof(zdm::Event), &count);
  if (status != zdm::kOk) {
    if (audience.is_user) {
      vumoPrint("HBA %u-%s: Unable to complete query AEN (0x%x) (%s)", port.instance,
                port.model().c_str(), status, ZDGetErrorString(status));
    } else {
      CoreLogMessage(kLogInfo, "ZDGetAen: Unable to complete query on device[%d]: (0x%x) (%s)",
                     port.instance, status, ZDGetErrorString(status));
    }
    // An empty list makes a failed query look like a quiet port: its status stays and no rebuild
    // is asked for.
    return {};
  }
  if (count > kMaxEvents) {
    audience.trace("%s: Device [%s] ajusted count to 64", audience.pass,
                   audience.Name(port).c_str());
  }
  // Cuts the vector to what was filled in: 5 events leave 5 of the 64, and a count of 70 leaves 64
  // rather than adding empty ones.
  events.resize(std::min(count, kMaxEvents));
  return events;
}

void ReportEvents(const Audience& audience, const DeviceRecord& port,
                  std::span<const zdm::Event> events) {
  const int count = static_cast<int>(events.size());
  if (count == 0) return;
  if (audience.is_user) {
    Trace("handleAEN: HBA %d [%s] has (%d) events", port.instance, port.model().c_str(), count);
    PrintBlankLine();
  } else {
    CoreTrace("CoreHandleAEN: Device [%d] has (%d) events", port.instance, count);
  }
  for (int number = 0; number < count; ++number) {
    const char* text = KindOf(events[number]).text;
    if (audience.is_user) {
      vumoPrint("HBA %u-%s: Event[%u] (%s)", port.instance, port.model().c_str(), number, text);
    } else {
      CoreLogMessage(kLogInfo, "CoreHandleAEN: Device[%d].Event[%d]: (%s)", port.instance, number,
                     text);
    }
  }
}

void TakeStatus(const Audience& audience, DeviceRecord& port, uint32_t seen) {
  // A batch that adds up to the bits already held is no news and raises no second alarm; one that
  // brings no status bits leaves the old status standing.
  if (seen == 0 || seen == port.DeviceStatus) return;
  // Replaces the old status rather than adding to it, so bits that this batch did not bring are
  // dropped.
  port.DeviceStatus = seen | (seen & kPortDown ? kPortDownReported : kPortCurrentlyUp);
  CoreTrace("%s: Notification status Device[%s] = [%04x]", audience.pass,
            audience.Name(port).c_str(), port.DeviceStatus);
  if (!audience.is_user) Alarm(port);
  // Cleared only after the alarm, so the bit stands just while the trace and the alarm run. Left
  // set, it would make the next equal batch look new.
  port.DeviceStatus &= ~kPortCurrentlyUp;
  // With this bit kept, a second diagnosis on its own would equal the status and be passed over.
  if (audience.is_user) port.DeviceStatus &= ~kPortDiagnostic;
}

// Whether an event asks for a rebuild.
bool HandleEvents(const Audience& audience, DeviceList& ports) {
  bool rebuild = false;
  // Not a walk: the events that each port's driver queued, which follow discovery.
  for (DeviceRecord& port : ports) {
    if ((port.PortControlFlags & kPortEventsEnabled) == 0) {
      CoreTrace("%s: Skipping Device [%s] (AEN Unsupported)", audience.pass,
                audience.Name(port).c_str());
      continue;
    }
    const std::vector<zdm::Event> events = ReadEvents(audience, port);
    ReportEvents(audience, port, events);
    uint32_t seen = 0;
    for (const zdm::Event& event : events) {
      const EventKind& kind = KindOf(event);
      // Applied in the order of arrival, so the last word on the link wins: down and then up ends
      // with kPortCameUp and without kPortDown. The rebuild that the link-down event asked for
      // stands all the same.
      seen = (seen | kind.sets) & ~kind.clears;
      rebuild |= kind.asks_for_rebuild;
    }
    TakeStatus(audience, port, seen);
  }
  return rebuild;
}

// The result of a pass over the core list that wants it rebuilt.
int RequestRebuild(const char* message) {
  // The 0 keeps the caller from rebuilding now; the change is only noted as pending.
  if (CoreInSingleUserMode()) {
    CoreNotePendingConfigurationChange();
    return 0;
  }
  CoreLogMessage(kLogInfo, "%s", message);
  return kRebuildNeeded;
}

void TraceStatus(const DeviceRecord& port) {
  CoreTrace("CoreHandlePortStateChange: Device (%d) - Notification status [%04x]", port.instance,
            port.DeviceStatus);
}

// Whether a change of the link counts.
bool MayAskForRebuild() {
  // When events are skipped, the callers still update the status bits and raise alarms; only the
  // rebuild is dropped.
  if (!CoreGetSkipAen()) return true;
  CoreTrace("CoreHandlePortStateChange: Skipping Rebuild due to disabled AEN");
  return false;
}

// These two say whether they ask for a rebuild.
bool FollowOnlinePort(DeviceRecord& port) {
  bool rebuild = false;
  if (port.DeviceStatus & kPortDown) {
    // Read before the next line clears both bits. Only an outage that was reported gets an alarm
    // for its end, but either kind may ask for a rebuild.
    const bool reported = (port.DeviceStatus & kPortDownReported) != 0;
    port.DeviceStatus &= ~(kPortDown | kPortDownReported);
    if (reported) {
      TraceStatus(port);
      Alarm(port);
    }
    rebuild = MayAskForRebuild();
  }
  UpdateLinkStateBits(port, true);
  const zdm::PortProperty& link = port.DevicePortProperty;
  // The FEC bit counts only while link_state1 says that the link is up, so any other link is one
  // without FEC.
  const bool fec = link.link_state1 == zdm::kLinkUp && (link.link_state3 & zdm::kLinkFecActive);
  if (fec != ((port.DeviceStatus & kPortFecActive) != 0)) {
    // The two differ here, so flipping the bit brings it in line with the link, and the alarm goes
    // out once per change.
    port.DeviceStatus ^= kPortFecActive;
    Alarm(port);
  }
  return rebuild;
}

bool FollowDownPort(DeviceRecord& port) {
  port.DeviceStatus |= kPortDown;
  TraceStatus(port);
  // Only the first pass to see an outage asks for a rebuild, so the bit must be tested before the
  // next line sets it. It is set even when skipped events rule the rebuild out, so this outage
  // does not ask later either.
  const bool rebuild = (port.DeviceStatus & kPortDownReported) == 0 && MayAskForRebuild();
  port.DeviceStatus |= kPortDownReported;
  CoreTrace("CoreHandlePortStateChange: Device (%d) - Link State [%04x]", port.instance,
            port.DevicePortProperty.link_state2);
  UpdateLinkStateBits(port, false);
  Alarm(port);
  return rebuild;
}

void FollowPath(const DeviceRecord& port, const TargetRecord& target, const FoPathInfo& paths,
                LunRecord& lun) {
  const FoPathEntry* path = PathOf(paths, lun);
  if (IsCurrentPath(paths, target, lun)) {
    // The alarm goes out only when the path becomes the current one; later passes find CurrentPath
    // set and stay quiet.
    if (path && !lun.CurrentPath) {
      const std::string text = Format("%s,%s,%d,1", ColonHex(target.wwnn()).c_str(),
                                      ColonHex(target.wwpn()).c_str(), lun.LunID);
      CoreTrace("CoreHandleLunPathChange: Updating path %s to clients...", text.c_str());
      Alarm(port, AlarmReason::kLunPath, text);
    }
    lun.CurrentPath = true;
    return;
  }
  // A target that is addressed by port name learns nothing from a path to another port.
  const bool by_port_name = (target.TargetMultipathControl & kMultipathByPortName) != 0;
  if (!by_port_name || path->port_name == target.wwpn()) lun.CurrentPath = false;
}

void FollowPaths(const DeviceRecord& port, TargetRecord& target) {
  FoPathInfo paths;
  // When the query fails, the target's LUNs keep the CurrentPath they had.
  if (const int status = ReadTargetPaths(port, target, paths)) {
    return CoreLogMessage(kLogInfo, "Unable to query target (%s) for path information (0x%x) (%s)",
                          ColonHex(target.wwnn()).c_str(), status, ZDGetErrorString(status));
  }
  for (LunRecord& lun : target.luns) FollowPath(port, target, paths, lun);
}

}  // namespace

// Hands the wish for a rebuild straight to the caller, without the check for single-user mode that
// RequestRebuild makes for the core passes.
int handleAEN() { return HandleEvents(kUser, GetMyDeviceList()) ? kRebuildNeeded : 0; }

int CoreHandleAEN() {
  if (!HandleEvents(kCore, GetDeviceList())) return 0;
  return RequestRebuild("CoreHandleAEN: Flagging rebuilding of CoreDB...");
}

int CoreHandlePortStateChange() {
  bool rebuild = false;
  // Not a walk: discovery follows each port's state.
  for (DeviceRecord& port : GetDeviceList()) {
    // The Follow functions work on the property just read, so a port whose read failed is left as
    // it was rather than judged by old data.
    if (RefreshPortProperty(port) != zdm::kOk) {
      CoreLogMessage(kLogError,
                     "CoreHandlePortStateChange: Cannot retrieve port status for device (%d)",
                     port.instance);
      continue;
    }
    const uint8_t state = port.DevicePortProperty.state;
    if (state == zdm::kPortOnline) rebuild |= FollowOnlinePort(port);
    if (state == zdm::kPortLoopDown || state == zdm::kPortLinkDown) rebuild |= FollowDownPort(port);
  }
  return rebuild ? RequestRebuild("CoreHandlePortStateChange: Rebuilding CoreDB...") : 0;
}

int CoreHandleLunPathChange() {
  // Not a walk: discovery follows the paths of each port's LUNs.
  for (const DeviceRecord& port : GetDeviceList()) {
    if ((port.PortControlFlags & kPortLunFailover) == 0) continue;
    for (TargetRecord& target : port.targets()) {
      if (target.online()) FollowPaths(port, target);
    }
  }
  return 0;
}

int CoreFOSetParameters(bool stop) {
  const DeviceRecord* opened = FirstOpenedPort();
  if (opened == nullptr) return kCoreFailure;
  const DeviceRecord& first = *opened;
  if ((first.PortControlFlags & (kPortTargetFailover | kPortLunFailover)) == 0) return kCoreFailure;

  FoSysParams parameters{};
  // Read first because the whole structure is written back below: only statistics_mode changes,
  // and the other parameters keep their values.
  if (const int status = IZDFoGetSysParams(first.handle, parameters)) {
    CoreLogMessage(kLogInfo, "IZDFoGetSysParams: Unable to query system paramters (0x%x) (%s)",
                   status, ZDGetErrorString(status));
    return kCoreFailure;
  }
  const uint32_t wanted = stop ? kFoStatisticsOff : kFoStatisticsOn;
  if (parameters.statistics_mode == wanted) return 0;
  parameters.statistics_mode = wanted;
  if (const int status = IZDFoSetSysParams(first.handle, parameters)) {
    CoreLogMessage(kLogError, "IZDFoSetSysParams: Unable to update system paramters (0x%x) (%s)",
                   status, ZDGetErrorString(status));
    return kCoreFailure;
  }
  return 0;
}

// The platform's alarm takes no arguments, so the port, the reason and the text go no further than
// here.
void CoreGenerateHostNotificationAlarm(int, AlarmReason, std::string_view) {
  OSSGenerateHostNotificationAlarm();
}

}  // namespace kavu
