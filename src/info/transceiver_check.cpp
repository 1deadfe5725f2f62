/*
 * Asks ports for the state of their optical transceiver and link, and reports both as text or XML.
 * The two forms share ReadVerdict, which refreshes the port's property, finds the transceiver's
 * state in a table and adds the link's state. The result code tells of the transceiver only: a
 * link that is down does not fail the check. The text entry points hand over to their XML
 * counterparts when XML output is on.
 */
#include "info/transceiver_check.h"

#include "command/unread_reads.h"
#include "frame/console.h"
#include "frame/status.h"
#include "inventory/device_list.h"
#include "inventory/port_property.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

constexpr char kNotDetectedText[] = "Optics SFP module not detected or compatible with HBA!";

// A transceiver that the driver refused has the reason in link state 3.
constexpr int kAnyReason = -1;

// One row pairs a state, and where needed a reason, with the text to show and the code to return.
struct TransceiverState {
  uint16_t state;
  int reason;
  const char* text;
  int result;
};

// The first match wins, so the refusals with a reason must stay above the one with kAnyReason.
// State kSfpInvalid with reason 2 gives the speed failure; with reason 7 it passes the three rows
// and ends at "Unknown error". Put first, the general row would hide the others.
constexpr TransceiverState kStates[] = {
    {zdm::kSfpNotApplicable, kAnyReason, "SFP N/A", kOk},
    {zdm::kSfpAbsent, kAnyReason, "SFP Not Present", kSfpNotPresent},
    {zdm::kSfp4G, kAnyReason, "4Gb SFP Present", kOk},
    {zdm::kSfp8G, kAnyReason, "8Gb SFP Present", kOk},
    {zdm::kSfp4GMismatch, kAnyReason, "4Gb SFP is present, but the requested data rate is 8 Gb",
     kSfp4GbAt8Gb},
    {zdm::kSfp8GMismatch, kAnyReason, "8Gb SFP is present, but the requested data rate is 1 Gb",
     kSfp8GbAt1Gb},
    {zdm::kSfpInvalid, 1, "SFP vendor validation failed!", kSfpVendorRefused},
    {zdm::kSfpInvalid, 2, "SFP speed validation failed!", kSfpSpeedRefused},
    {zdm::kSfpInvalid, 3, "SFP access error!", kSfpAccessError},
    {zdm::kSfpInvalid, kAnyReason, "SFP validation failed (Unknown error)!", kSfpAccessError},
    {zdm::kSfp16G, kAnyReason, "16Gb SFP Present", kOk},
    {zdm::kSfp32G, kAnyReason, "32Gb SFP Present", kOk},
    {zdm::kSfp64G, kAnyReason, "64Gb SFP Present", kOk},
};

const char* LinkText(const DeviceRecord& port) {
  const zdm::PortProperty& property = port.DevicePortProperty;
  // Both must hold for a link to be up: a device status of 0 and an online property. Either may
  // tell of a failure alone.
  if (port.DeviceStatus != 0 || property.state != zdm::kPortOnline) return "Link Down";
  // Link state 3 is read as flags here, while the table compares it as a reason number. The flag
  // counts only from kChip2031 on; older chips read plain "Online".
  const bool fec = port.chip_type() >= kChip2031 && (property.link_state3 & zdm::kLinkFecActive);
  return fec ? "Online (FEC)" : "Online";
}

struct Verdict {
  // Stays in force when the transceiver's state is not in the table: the report then has only the
  // link's row, and the command returns kAdapterNotFound.
  int result = kAdapterNotFound;
  Rows rows;
};

// Neither the transceiver's state nor the link's, as discovery read them, stands for the ones
// asked now: both are Unknown, which names the read and fails the command.
Verdict UnreadVerdict(const DeviceRecord& port) {
  // Passing no value makes the helper give its unknown text and note the read under this port's
  // instance. That note is what fails the command, so the verdict itself can carry kOk.
  const std::string unknown = ReadOrUnknown(port.instance, kPortStateRead, std::nullopt);
  return {.result = kOk,
          .rows = {{"Optics SFP Transceiver Status", "OpticsSFPTransceiverStatus", unknown},
                   {"HBA Status", "Status", unknown}}};
}

Verdict ReadVerdict(DeviceRecord& port) {
  Verdict verdict;
  // The refresh comes before the table is searched, since the property left by discovery may be
  // out of date. If it fails, neither row is taken from the old values.
  if (RefreshPortProperty(port) != zdm::kOk) return UnreadVerdict(port);
  const zdm::PortProperty& property = port.DevicePortProperty;
  Trace("CheckAdapterSFPModule: DeviceStatus=0x%x LinkState1=0x%x LinkState2=0x%x LinkState3=0x%x",
        port.DeviceStatus, property.link_state1, property.link_state2, property.link_state3);

  const TransceiverState* const known = FindFirst(kStates, [&](const TransceiverState& row) {
    return row.state == property.link_state2 &&
           (row.reason == kAnyReason || row.reason == property.link_state3);
  });
  if (known != nullptr) {
    verdict.result = known->result;
    verdict.rows.push_back(
        {"Optics SFP Transceiver Status", "OpticsSFPTransceiverStatus", known->text});
  }
  // Added whether or not the transceiver's state was known, so the link is always shown after a
  // successful read.
  verdict.rows.push_back({"HBA Status", "Status", LinkText(port)});
  return verdict;
}

// An empty serial number is replaced so that the field never appears blank.
std::string SerialNumberText(const DeviceRecord& port) {
  const std::string serial_number = SerialNumberOf(port);
  return serial_number.empty() ? kNotAvailable : serial_number;
}

// An unknown count is noted as a failed read, unlike a missing serial number, which only changes
// the text.
std::string NumberOfPortsText(const DeviceRecord& port) {
  const std::optional<int> count = KnownNumberOfPortsOnThisHBA(port);
  return ReadOrUnknown(port.instance, "the number of ports of the card",
                       count ? std::optional(std::to_string(*count)) : std::nullopt);
}

// These facts come from the record, and the caller prints them before it asks for the state. The
// port is therefore identified even when that read fails.
void PrintIdentity(const DeviceRecord& port) {
  PrintField("HBA Model", port.model());
  PrintField("Serial Number", SerialNumberText(port));
  PrintField("Number Of Ports", NumberOfPortsText(port));
  PrintFormattedField("HBA Port", "%d", GetPortIndex(port));
  PrintFormattedField("HBA Instance", "%u", port.instance);
  PrintField("Node Name", ColonHex(port.wwnn()));
  PrintField("Port Name", ColonHex(port.wwpn()));
  if (ShowsEnodeAddress(port)) PrintField("ENode MAC Address", DeviceMacAddressText(port));
  PrintField("Port ID", ColonHex(port.port_id()));
  PrintFormattedField("PCI Device ID", "0x%04x", port.device_id());
  PrintFormattedField("Subsystem Device ID", "0x%04x", port.ssdid());
  PrintFormattedField("Subsystem Vendor ID", "0x%04x", port.ssvid());
}

}  // namespace

// Text form for one port. `framing` matters only to the XML branch and is ignored otherwise.
int CheckAdapterSFPModule(DeviceRecord& port, xml::Framing framing) {
  if (output.bXmlOutPut) return XML_EmitCheckAdapterSFPModule(port, framing);
  Trace("CheckAdapterSFPModule: Enter...");
  PrintIdentity(port);
  const Verdict verdict = ReadVerdict(port);
  PrintRows(verdict.rows);
  Trace("CheckAdapterSFPModule: return %d", verdict.result);
  return verdict.result;
}

int CheckAllAdaptersSFPModule() {
  if (output.bXmlOutPut) return XML_EmitCheckAllAdaptersSFPModule();
  Trace("CheckAllAdaptersSFPModule: Enter...");
  // Virtual ports are passed over. If no port is left, the walk has its own text for that.
  const PortWalk walk{.filter = IsNotVirtualPort, .if_empty = kAdapterNotFoundText};
  const int result = PrintPorts(walk, [](DeviceRecord& port) {
    const int verdict = CheckAdapterSFPModule(port);
    // The blank line separates the ports and belongs to the list, so the check of a single port
    // does not print it.
    vumoPrint("\n");
    return verdict;
  });
  Trace("CheckAllAdaptersSFPModule: return %d", result);
  return result;
}

int XML_EmitCheckAdapterSFPModule(DeviceRecord& port, xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  // The status bits that the link's state follows; the verdict reads the property again.
  const bool state_read = RefreshPortStateForReport(port);

  // Declared after the document and so destroyed before it, which keeps the module's element
  // inside the port's.
  xml::Element module("SFPModuleInfo");
  module.Add("HBASerialNo", SerialNumberText(port));
  module.Add("NumberOfPorts", NumberOfPortsText(port));
  module.Add("PortID", ColonHex(port.port_id()));
  // XML writes these numbers with capital hex digits, the text form with small ones: 0x1A2B
  // against 0x1a2b.
  module.AddFormatted("PCIDeviceID", "0x%04X", port.device_id());
  module.AddFormatted("SSDID", "0x%04X", port.ssdid());
  module.AddFormatted("SSVID", "0x%04X", port.ssvid());

  // If the status bits could not be read, the property is not asked for either, because LinkText
  // needs both. The two rows then read as unknown, and the identity above is still emitted.
  const Verdict verdict = state_read ? ReadVerdict(port) : UnreadVerdict(port);
  EmitRows(module, verdict.rows);
  return verdict.result;
}

// XML form for all ports but the virtual ones. Each port's document gets kAdapterOnly framing, as
// it is one part of a larger output.
int XML_EmitCheckAllAdaptersSFPModule() {
  const PortWalk walk{.filter = IsNotVirtualPort, .xml_failure = kNotDetectedText};
  return EmitPorts(walk, [](DeviceRecord& port) {
    return XML_EmitCheckAdapterSFPModule(port, xml::kAdapterOnly);
  });
}

}  // namespace kavu
