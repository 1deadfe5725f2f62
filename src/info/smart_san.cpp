/*
 * Shows or switches the SmartSAN setting of the driver, through a named port or else through the
 * first port that supports it. Either way ReadState checks the port and queries the driver;
 * ShowState then shows the answer, while Apply compares it with the wanted state and calls the
 * driver only if they differ. Messages and results travel as an Outcome up to one Report.
 * ForAllPorts puts the work for an unnamed port and the naming of unread ports into one document.
 */
#include "info/smart_san.h"

#include "frame/console.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "report/port_walk.h"
#include "report/value_text.h"
#include "xml/document.h"
#include "xml/writer.h"
#include "zdm/smart_san.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// One direction in which the setting is switched.
struct Change {
  // The state that the call brings about. Apply compares it with the state read and makes no call
  // when they are equal.
  uint8_t state;
  zdm::Status (*call)(zdm::Handle, uint32_t);
  const char* call_name;
  // Said when the port is already in this state, which is a success.
  const char* needless;
  const char* done;
  const char* failed;
  // The result that goes with the text in `failed`, when the driver refuses the call.
  int failure;
};

constexpr Change kEnable{
    .state = zdm::kSmartSanOn,
    .call = ZDEnableSmartSANFC,
    .call_name = "ZDEnableSmartSANFC",
    .needless = "SmartSAN is currently enabled",
    .done = "SmartSAN has been enabled, please reboot the system",
    .failed = "Failed to enable SmartSAN driver parameter!",
    .failure = kSmartSanEnableFailed,
};

constexpr Change kDisable{
    .state = zdm::kSmartSanOff,
    .call = ZDDisableSmartSANFC,
    .call_name = "ZDDisableSmartSANFC",
    .needless = "SmartSAN is currently disabled",
    .done = "SmartSAN has been disabled, please reboot the system",
    .failed = "Failed to disable SmartSAN driver parameter!",
    .failure = kSmartSanDisableFailed,
};

bool SupportsSmartSan(const DeviceRecord& port) {
  // Both bounds are themselves supported; only chip types strictly between them are refused. This
  // depends on the numeric order of ChipType.
  return port.chip_type() <= kChip2532 || port.chip_type() >= kChip2031;
}

void TraceFailure(const char* call, const DeviceRecord& port, zdm::Status status) {
  Trace("%s on HBA %d failed (%x - %s)", call, port.instance, status, ZDGetErrorString(status));
}

// The state means something only when the outcome has not failed. An unsupported port is refused
// before the driver is asked, and `state` is then left untouched.
Outcome ReadState(const DeviceRecord& port, uint8_t& state) {
  if (!SupportsSmartSan(port)) {
    return Failure(kSmartSanNotSupported, "Smartsan is not supported with HBA %u (%s)!",
                   port.instance, port.model().c_str());
  }
  const zdm::Status status = ZDGetSmartSANStatusFC(port.handle, 0, &state);
  if (status == zdm::kOk) return {};
  TraceFailure("ZDGetSmartSANStatusFC", port, status);
  return Failure(kSmartSanQueryFailed, "Failed to query SmartSAN driver parameter setting!");
}

// What went wrong, named after the port through which it went when the user named none.
Outcome Told(const DeviceRecord& port, const Outcome& outcome, bool port_was_named) {
  return port_was_named ? outcome : NamingPort(port, outcome);
}

// A state that is neither on nor off reads as enabled only in the text about a named port.
int ShowState(const DeviceRecord& port, xml::Framing framing, bool port_was_named) {
  uint8_t state = zdm::kSmartSanOff;
  // A failure is reported before the choice of output, so XML_EmitGetSmartSANFCStatus runs only
  // with a state that was read.
  if (const Outcome read = ReadState(port, state); read.failed) {
    return Report(Told(port, read, port_was_named));
  }
  if (output.bXmlOutPut) return XML_EmitGetSmartSANFCStatus(port, state, framing);
  const bool enabled = port_was_named ? state != zdm::kSmartSanOff : state == zdm::kSmartSanOn;
  vumoPrint(enabled ? "SmartSAN is enabled" : "SmartSAN is disabled");
  return kOk;
}

Outcome Apply(const DeviceRecord& port, const Change& change) {
  uint8_t state = zdm::kSmartSanOff;
  if (const Outcome read = ReadState(port, state); read.failed) return read;
  Trace("ConfigureSmartSANFC: smartSANStatus=%d", state);
  // Nothing to change is a plain kOk, with no word of a reboot. A change that was made is a
  // success too, but its result is kRebootRequired, so callers must not take every result other
  // than kOk for a failure.
  if (state == change.state) return Success(kOk, "%s", change.needless);

  const zdm::Status status = change.call(port.handle, 0);
  if (status == zdm::kOk) return WithReboot(Success(kRebootRequired, "%s", change.done));
  TraceFailure(change.call_name, port, status);
  return Failure(change.failure, "%s", change.failed);
}

int Configure(const DeviceRecord& port, bool enable, bool port_was_named) {
  Trace("ConfigureSmartSANFC: Enter...");
  Trace("ConfigureSmartSANFC: HBA instance = %d (%s), SmartSAN Val=%d", port.instance,
        port.model().c_str(), enable);
  // Whether the port was named affects the wording of the outcome and nothing else; the result is
  // the same.
  const int result = Report(Told(port, Apply(port, enable ? kEnable : kDisable), port_was_named));
  Trace("ConfigureSmartSANFC: return %d", result);
  return result;
}

int OnFirstSupportedPort(const PortVisitor& visit) {
  const std::vector<DeviceRecord*> ports = SelectPorts(
      [](const DeviceRecord& port) { return !port.identity_unread && SupportsSmartSan(port); });
  if (!ports.empty()) return visit(*ports.front());
  return ReportFailure(kSmartSanNotSupported, "No compatible FC HBA(s) found in current system !");
}

// Whether the setting is shown before the ports that could not be read are named, or a change is
// stopped by them.
enum class Naming { kAfterShowing, kBeforeChanging };

// The setting is the driver's, for all ports, and goes through the first port that supports it. A
// port that discovery could not read is named and fails the command, in one document; a change,
// which would be that port's too, is then not made.
int ForAllPorts(const PortVisitor& visit, Naming naming) {
  xml::GatheredDocument document(output.bXmlOutPut);
  const PortWalk unread = {.filter = [](const DeviceRecord& port) { return port.identity_unread; },
                           .keeps_statuses = true};
  const auto name_unread = [&] {
    // The visitor has nothing to do: the filter lets through only ports that discovery could not
    // read, and the walk is made for the failures that it collects about them.
    return ReportUnreadPorts(WalkReportPorts(unread, [](DeviceRecord&) { return kOk; }),
                             XmlEnd::kStatus);
  };
  if (naming == Naming::kBeforeChanging) {
    // Returns before the visit, so one unread port means that no driver call is made to change the
    // setting.
    if (const int named = name_unread(); named != kOk) return document.End(named);
    return document.End(OnFirstSupportedPort(visit));
  }
  const int result = OnFirstSupportedPort(visit);
  const int named = name_unread();
  // The visit's own result wins unless it is kOk; then a failure from the unread ports is
  // returned. If the setting was shown and a port is unread, the command therefore still fails.
  return document.End(result != kOk || named == kOk ? result : named);
}

}  // namespace

int GetSmartSANStatusFC(const DeviceRecord& port, xml::Framing framing) {
  return ShowState(port, framing, true);
}

int GetSmartSANStatusFCAllAdapters() {
  // The framing leaves out the adapter element, as the setting belongs to the driver and not to
  // the port through which it was read.
  const int result =
      ForAllPorts([](DeviceRecord& port) { return ShowState(port, {.adapter = false}, false); },
                  Naming::kAfterShowing);
  Trace("GetSmartSANStatusFC: return %d", result);
  return result;
}

// Reads nothing itself: the caller passes the state from a successful read. Any state other than
// kSmartSanOn is written as not enabled.
int XML_EmitGetSmartSANFCStatus(const DeviceRecord& port, uint8_t state, xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  const xml::Tag info("SmartSANInfo");
  xml::Leaf("", "SmartSAN", EnabledText(state == zdm::kSmartSanOn));
  return kOk;
}

int ConfigureSmartSANFC(const DeviceRecord& port, bool enable) {
  return Configure(port, enable, true);
}

int ConfigureSmartSANFCAllAdapters(bool enable) {
  // The visit runs for one port at most, so the driver is asked once for a change that holds for
  // all ports.
  return ForAllPorts([=](DeviceRecord& port) { return Configure(port, enable, false); },
                     Naming::kBeforeChanging);
}

}  // namespace kavu
