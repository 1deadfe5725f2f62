/*
 * Reports a port's congestion events, fabric connection flags, I/O throttling and virtual lane.
 * GatherEvents turns the port property held in the record into one set of rows, and the reports
 * pick, reorder and overwrite these. Which rows appear depends on whether the port supports
 * congestion management, whether its fabric flags are nonzero and which generation the driver is.
 * The event rows show the property as the record holds it: the status command refreshes it first,
 * while the summaries do not refresh it themselves.
 */
#include "info/port_congestion.h"

#include "adapter/congestion.h"
#include "adapter/feature_support.h"
#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "inventory/capabilities.h"
#include "inventory/port_property.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/congestion_text.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr char kUnknown[] = "Unknown";

// The facts about a port's events, which each report picks from and orders in its own way.
struct EventRows {
  Row state, severity, integrity_seen, delivery_seen, seconds;  // second-generation drivers
  // For first-generation drivers, which also show the severity and the seconds from the line
  // above.
  Row notification, integrity_type, threshold, delivery_reason, event_type, period;

  Rows SecondGeneration() const {
    return {state, severity, integrity_seen, delivery_seen, seconds};
  }
  // All that follows the notification.
  Rows FirstGeneration() const {
    // The order is that of the output. Severity comes last here but second in the other
    // generation.
    return {seconds, integrity_type, threshold, delivery_reason, event_type, period, severity};
  }
};

// Fills every row whatever the driver's generation, so that a caller can pick any of them. The
// notification says None until a caller puts an event's text in its place. The designated
// initializers must keep the order in which EventRows declares its fields.
EventRows GatherEvents(const zdm::PortProperty& property) {
  return {
      .state = {"Congestion Current State", "CongestionCurrentState",
                CongestionStateText(property.congestion_state)},
      .severity = {"Congestion Severity", "CongestionSeverity",
                   CongestionSeverityText(property.congestion_severity)},
      .integrity_seen = {"Link Integrity Events", "LinkIntegrityEvents",
                         YesNoText(property.link_integrity_events)},
      .delivery_seen = {"Delivery Notification Events", "DeliveryNotificationEvents",
                        YesNoText(property.delivery_events)},
      .seconds = {"Seconds Since Last Event", "SecondsSinceLastEvent",
                  std::to_string(property.seconds_since_last_event)},
      .notification = {"Last Event Notification", "LastEventNotification", "None"},
      .integrity_type = {"Link Integrity Event Type", "LinkIntegrityEventType",
                         LinkIntegrityEventText(property.link_integrity_type)},
      .threshold = {"Link Integrity Event Threshold", "LinkIntegrityThreshold",
                    std::to_string(property.link_integrity_threshold)},
      .delivery_reason = {"Delivery Reason Code", "DeliveryReasonCode",
                          DeliveryReasonText(property.delivery_reason)},
      .event_type = {"Congestion Event Type", "CongestionEventType",
                     CongestionEventText(property.congestion_type)},
      .period = {"Congestion Event Period (ms)", "CongestionEventPeriod",
                 std::to_string(property.congestion_period_ms)},
  };
}

// Changes its own copy, so that one row can be the pattern for several, as the notification is in
// EventBlock. Label and attribute stay.
Row With(Row row, std::string value) {
  row.value = std::move(value);
  return row;
}

// The events of a port that hears of none. Its period has no unit.
EventRows AbsentEvents(const zdm::PortProperty& property) {
  EventRows events = GatherEvents(property);
  // The two rows of seen events and the seconds are not in this list and keep what the property
  // says. A caller that shows them must overwrite them if they should read otherwise.
  for (Row* row :
       {&events.state, &events.severity, &events.notification, &events.integrity_type,
        &events.threshold, &events.delivery_reason, &events.event_type, &events.period}) {
    row->value = kNotAvailable;
  }
  events.period.label = "Congestion Event Period";
  return events;
}

Row FabricRow(const char* text) {
  return {"Fabric Connection Flags", "FabricConnectionFlags", text};
}

// The flags as read, or else Unknown, which fails the report.
std::optional<uint8_t> ReadFabricFlags(DeviceRecord& port) {
  // No value means a failed read. A value of 0 is a good read, of a port that the summaries treat
  // as not registered.
  const std::optional<uint8_t> flags = CoreGetSanCongMgmtFabricConnectionMode(port);
  if (!flags) NoteUnread(port.instance, kFabricFlagsRead);
  return flags;
}

Row CurrentFabricRow(DeviceRecord& port) {
  const std::optional<uint8_t> flags = ReadFabricFlags(port);
  return FabricRow(flags ? FabricConnectionText(*flags) : kUnknown);
}

// The event block of the driver's generation. The first has a row for each kind of current event.
Rows EventBlock(const DeviceRecord& port) {
  const EventRows events = GatherEvents(port.DevicePortProperty);
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) return events.SecondGeneration();

  const uint16_t current = port.DevicePortProperty.current_events;
  Rows rows;
  // Without current events the block opens with one row that says None. With two kinds of event it
  // opens with two rows under the same label, and the remaining rows follow once.
  if (current == 0) rows.push_back(events.notification);
  for (const char* text : CurrentEventTexts(current))
    rows.push_back(With(events.notification, text));
  Append(rows, events.FirstGeneration());
  return rows;
}

// A shorter list than that of a supported port: second-generation drivers lose the two rows of
// seen events, first-generation ones the notification and the seconds. The caller adds the fabric
// row.
Rows UnsupportedLines(const DeviceRecord& port) {
  const EventRows events = AbsentEvents(port.DevicePortProperty);
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) {
    return {events.state, events.severity, events.seconds};
  }
  return {events.integrity_type, events.threshold, events.delivery_reason,
          events.event_type,     events.severity,  events.period};
}

// Keeps the full set of rows of the driver's generation, unlike UnsupportedLines. With a
// second-generation driver all but the seconds read Unknown. With a first-generation one only the
// notification does: the seconds stay as stored, and the others read kNotAvailable.
Rows UnregisteredLines(const DeviceRecord& port) {
  const EventRows events = AbsentEvents(port.DevicePortProperty);
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) {
    return {With(events.state, kUnknown), With(events.severity, kUnknown),
            With(events.integrity_seen, kUnknown), With(events.delivery_seen, kUnknown),
            events.seconds};
  }
  Rows rows = {With(events.notification, kUnknown)};
  Append(rows, events.FirstGeneration());
  return rows;
}

Rows UnsupportedAttributes(const DeviceRecord& port) {
  EventRows events = AbsentEvents(port.DevicePortProperty);
  // As attributes both are the number 0, where UnsupportedLines shows the threshold as
  // kNotAvailable and the seconds as stored.
  events.seconds.value = events.threshold.value = "0";
  // The attribute has this name for an unsupported port alone; otherwise it is
  // CongestionCurrentState. Readers of the XML see both names, so changing either affects them.
  events.state.attribute = "CurrentState";
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) {
    return {events.state, events.severity, events.seconds};
  }
  Rows rows = {events.notification};
  Append(rows, events.FirstGeneration());
  return rows;
}

Rows EventAttributes(DeviceRecord& port) {
  // A failed read counts as not registered, just like flags of 0.
  const bool registered = ReadFabricFlags(port).value_or(0) != 0;
  const zdm::PortProperty& property = port.DevicePortProperty;
  EventRows events = GatherEvents(property);
  // These replace the texts from std::to_string with ones formatted as a signed int. The two can
  // differ only for values beyond the range of int.
  events.seconds.value = Format("%d", property.seconds_since_last_event);
  events.threshold.value = Format("%d", property.link_integrity_threshold);
  // Only the seen events turn Unknown here; state and severity stay as read, unlike in
  // UnregisteredLines. First-generation rows do not include these two, so for such drivers this
  // has no effect.
  if (!registered) events.integrity_seen.value = events.delivery_seen.value = kUnknown;
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) return events.SecondGeneration();

  // One row holds the text for all current events, where EventBlock has a row for each, since an
  // attribute cannot be repeated within an element. An empty text leaves the row in place but not
  // shown.
  Row notification = With(events.notification, PortEventsText(property.current_events));
  notification.shown = !notification.value.empty();
  Rows rows = {notification};
  Append(rows, events.FirstGeneration());
  return rows;
}

// The text goes into the report, and the result is what the one-line commands return. The XML form
// and PrintStatus use the text alone.
struct FeatureState {
  int result;
  const char* text;
};

// The setting of the port property that this read gave, or Unknown, noted, when it failed: the
// record's earlier property is not the setting now.
FeatureState PropertySetting(const DeviceRecord& port, bool read, const char* setting) {
  if (read) return {kOk, setting};
  NoteUnread(port.instance, kPortStateRead);
  // The result stays kOk after a failed read, because it only tells whether the feature is there.
  // The note is what makes the command fail.
  return {kOk, kUnknown};
}

FeatureState ReadIoThrottling(DeviceRecord& port) {
  if (!CheckFeatureSupport(port, Feature::kIoThrottling)) {
    return {kCongestionFeatureOff, kNotAvailable};
  }
  // A failed read matters only if the driver has throttling. Without it the answer is None either
  // way, and nothing is noted.
  const bool read = RefreshPortProperty(port) == zdm::kOk;
  // None stands for a driver without the feature and kNotAvailable for a port without it.
  // ReadVirtualLane gives kNotAvailable for both.
  if (!CoreIsDriverWithIOThrottlingSupport(port)) return {kCongestionFeatureOff, "None"};
  return PropertySetting(port, read, IoThrottlingText(port.DevicePortProperty.io_throttling));
}

FeatureState ReadVirtualLane(DeviceRecord& port) {
  if (CheckFeatureSupport(port, Feature::kVirtualLanes)) {
    const bool read = RefreshPortProperty(port) == zdm::kOk;
    if (CoreIsDriverWithVirtualLaneSupport(port)) {
      return PropertySetting(port, read,
                             VirtualLaneText(port.DevicePortProperty.virtual_lane_mode));
    }
  }
  return {kCongestionFeatureOff, kNotAvailable};
}

void PrintStatus(DeviceRecord& port) {
  PrintPortIdentityFields(port);
  Rows rows = EventBlock(port);
  rows.push_back(CurrentFabricRow(port));
  PrintRows(rows);
  // The results of these two lines are dropped: a port without throttling or virtual lanes still
  // has a congestion status to show.
  DisplayAdapterIOThrottlingStatus(port);
  DisplayAdapterVirtualLaneStatus(port);
}

}  // namespace

Outcome CongestionManagementOff(const DeviceRecord& port) {
  return Failure(kCongestionFeatureOff, "ZEFN feature is currently disabled with HBA %u (%s)!",
                 port.instance, port.model().c_str());
}

Rows CongestionSummaryLines(DeviceRecord& port) {
  Trace("DisplayAdapterSCMInfo: Enter...");
  Trace("DisplayAdapterSCMInfo: Driver support=%d V2 support=%d",
        CoreIsDriverWithSanCongMgmtSupport(port), CoreIsDriverWithSanCongMgmtV2Support(port));
  if (!CheckFeatureSupport(port, Feature::kCongestionManagement)) {
    Rows rows = UnsupportedLines(port);
    // The flags are not read for an unsupported port, so no failed read can be noted. The lines
    // say Unknown here, where the attributes say kNotAvailable.
    rows.push_back(FabricRow(kUnknown));
    return rows;
  }
  // One read serves both the choice of rows and the fabric row. Flags of 0 and a failed read
  // choose the same rows, but only the failed read makes the fabric row say Unknown.
  const std::optional<uint8_t> flags = ReadFabricFlags(port);
  Rows rows = flags.value_or(0) == 0 ? UnregisteredLines(port) : EventBlock(port);
  rows.push_back(FabricRow(flags ? FabricConnectionText(*flags) : kUnknown));
  return rows;
}

Rows CongestionSummaryAttributes(DeviceRecord& port) {
  const bool supported = CheckFeatureSupport(port, Feature::kCongestionManagement);
  Rows rows = supported ? EventAttributes(port) : UnsupportedAttributes(port);
  rows.push_back(supported ? CurrentFabricRow(port) : FabricRow(kNotAvailable));
  return rows;
}

void DisplayAdapterSCMInfo(DeviceRecord& port) { PrintRows(CongestionSummaryLines(port)); }

int DisplayAdapterSanCongMgmtStatus(DeviceRecord& port) {
  if (!CheckFeatureSupport(port, Feature::kCongestionManagement)) {
    return Report(NotSupportedOn(port, kAdapterUnsupported));
  }
  RefreshPortProperty(port);
  const std::optional<bool> enabled = CoreIsZEFNFeatureEnabled(port);
  // No value means that the setting could not be read, which is reported apart from a setting that
  // is off.
  if (!enabled) return Report(PortUnread(port));
  if (!*enabled) return Report(CongestionManagementOff(port));
  if (output.bXmlOutPut) return XML_EmitSANCongestionHbaPortInfo(port);
  PrintStatus(port);
  Trace("DisplayAdapterSanCongMgmtStatus: Returns retVal=%d", kOk);
  return kOk;
}

int XML_EmitSANCongestionHbaPortInfo(DeviceRecord& port, xml::Framing framing, bool with_status) {
  RefreshPortProperty(port);
  // The rows, with the reads they need, are gathered before the document opens, so that nothing is
  // read from the port while elements are being written.
  Rows rows = EventBlock(port);
  rows.push_back(CurrentFabricRow(port));
  // These rows have no label because they are used in XML alone; the text form prints its own
  // lines for them.
  rows.push_back({nullptr, "IOThrottling", ReadIoThrottling(port).text});
  rows.push_back({nullptr, "VirtualLane", ReadVirtualLane(port).text});

  xml::Document document(framing.document);
  // Keeps the document from adding a status of its own, so that with_status settles whether there
  // is one.
  document.OmitStatus();
  // Consumers know this element as opened in one style and closed in the other.
  if (framing.adapter) XML_EmitHBAHeaderFooter(&port, true, false);
  {
    // The scope closes this element before the adapter footer is written.
    const xml::Tag congestion("Congestion", xml::kTab);
    EmitLeaves(xml::kTwoTabs, rows);
  }
  if (framing.adapter) XML_EmitHBAFooter();
  if (with_status) xml::WriteStatus({});
  return kOk;
}

int DisplayAdapterIOThrottlingStatus(DeviceRecord& port) {
  const FeatureState state = ReadIoThrottling(port);
  PrintField("I/O Throttling", state.text);
  return state.result;
}

int DisplayAdapterVirtualLaneStatus(DeviceRecord& port) {
  const FeatureState state = ReadVirtualLane(port);
  PrintField("Virtual Lane", state.text);
  return state.result;
}

}  // namespace kavu
