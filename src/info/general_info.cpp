/*
 * Serves the commands for general information, in a full form about a port and a short form about
 * its adapter. A command for one port looks it up, gives kAdapterNotFound when there is none, and
 * then picks text or XML by output.bXmlOutPut. The full form refreshes the port's record first and
 * hands GeneralRows the outcome, because the link's rows are built from that record. The short
 * form does not use GeneralRows: its text prints field by field and asks the adapter for flash
 * versions and lockdown, and its XML writes a few attributes.
 */
#include "info/general_info.h"

#include "adapter/alias.h"
#include "adapter/lockdown.h"
#include "flash/versions/component_versions.h"
#include "flash/versions/multiboot_version.h"
#include "frame/console.h"
#include "frame/os.h"
#include "frame/status.h"
#include "frame/text.h"
#include "info/flash_versions.h"
#include "info/general_rows.h"
#include "info/hardware.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/port_property.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/port_walk.h"
#include "report/value_text.h"

namespace kavu {
namespace {

// A failure goes to the trace and no further; the caller decides whether it matters to the report.
void TraceFailure(const char* call, zdm::Status status) {
  if (status == zdm::kOk) return;
  Trace("PrintHBAGenInfos: %s() return 0x%x (%s)", call, status, ZDGetErrorString(status));
}

// A property that cannot be read stays as the record has it. Whether the port property was read,
// which the link's rows show.
bool RefreshProperties(DeviceRecord& port) {
  // Read into a local and copied only on success, so a failed call cannot leave a half-filled
  // property in the record.
  zdm::NodeProperty node{};
  const zdm::Status status = ZDGetHbaDeviceNodeProperty(port.handle, &node);
  if (status == zdm::kOk) port.DeviceNodeProperty = node;
  TraceFailure("ZDGetHbaDeviceNodeProperty", status);
  const zdm::Status port_status = RefreshPortProperty(port);
  TraceFailure("ZDGetHbaDevicePortProperty", port_status);

  // Read for the trace line alone and not stored. It starts zeroed, so the attributes are defined
  // even if the call fails without filling them.
  zdm::FirmwareProperty firmware{};
  TraceFailure("ZDGetHbaDeviceFirmwareProperty",
               ZDGetHbaDeviceFirmwareProperty(port.handle, &firmware));
  Trace("PrintHBAGenInfos: Firmware attributes=0x%lx", firmware.attributes);
  // Only the port property decides the result. A failed node property still gives true, and the
  // version rows then use the older values.
  return port_status == zdm::kOk;
}

// The closing rule is printed after a failed print too, and the result is kept across it.
int PrintBetweenRules(int (*print)(DeviceRecord&), DeviceRecord& port) {
  const int result = print(port);
  PrintRule();
  return result;
}

int ReportPort(DeviceRecord* port) {
  if (port == nullptr) return kAdapterNotFound;
  return output.bXmlOutPut ? XML_EmitHBAGenInfo(*port) : PrintBetweenRules(PrintHBAGenInfos, *port);
}

void PrintPciLocations(const DeviceRecord& port) {
  // Not a walk: the PCI locations of the port's card, as discovery read them.
  for (const DeviceRecord* other : SelectPorts(IsNotVirtualPort)) {
    // One line for each matching port: a card with functions 0 and 1 gives two lines that differ
    // in the function number.
    if (!IsSameCard(*other, port)) continue;
    // The bus is cut to its low 8 bits, so a bus number of 260 would print as 4.
    PrintFormattedField("PCI Location", "PCI bus %d device %d function %d",
                        static_cast<uint8_t>(other->pci_bus()), other->pci_device(),
                        other->pci_function());
  }
}

// Unlike the flash report, this one always has its lines.
void PrintImageVersionsWithFallback(const DeviceRecord& port) {
  const ImageVersions versions = ReadImageVersions(port);
  // These chips get the image line only; there is no family line, not even as N/A.
  if (port.chip_type() <= kChip2532) {
    PrintField(kImageVersionLabel,
               versions.multiboot ? VersionTriple(*versions.multiboot) : kNotAvailable);
  } else if (versions.multiboot) {
    // On these later chips ReadImageVersions sets both versions together, so a multiboot version
    // here means that both lines are printed.
    PrintImageVersions(versions);
  } else {
    std::string digits;
    // Second source for the image version when the memo block gave none. An empty string counts as
    // unknown even if the call succeeded. The family version has no second source.
    const bool known = RetrieveMBIVersionFromAdapter(port, digits) == kOk && !digits.empty();
    PrintField(kImageVersionLabel, known ? DottedPairs(digits) : kNotAvailable);
    PrintField(kFamilyVersionLabel, kNotAvailable);
  }
}

}  // namespace

int DisplayHBAGeneralInfoByDevNum(uint32_t instance) {
  return ReportPort(FindPortOrReport(instance));
}

int DisplayHBAGeneralInfoByDevWWPN(const Wwn& port_name) {
  return ReportPort(FindPortOrReport(port_name));
}

int DisplayAllHBAGeneralInfo() {
  // Without once_per_adapter, the ports of one adapter are each reported.
  const PortWalk walk{
      .filter = IsNotFcoeFunction,
      .if_none = kAdapterNotFound,
      .pause = true,
  };
  if (output.bXmlOutPut) {
    return EmitPorts(
        walk, [](DeviceRecord& port) { return XML_EmitHBAGenInfo(port, xml::kAdapterOnly); });
  }
  const int result = PrintPorts(walk, PrintHBAGenInfos);
  // Each port opens with a rule and none closes itself, so a single rule ends the whole list. An
  // empty device list has nothing to close.
  if (!GetMyDeviceList().empty()) PrintRule();
  return result;
}

int PrintHBAGenInfos(DeviceRecord& port) {
  const zdm::Version& in_flash = port.DeviceNodeProperty.flash_firmware;
  CoreTrace("PrintHBAGenInfos: HBA %d Port %d (%s) %s", port.instance, GetPortIndex(port),
            port.model().c_str(), ColonHex(port.wwpn()).c_str());
  // Traced before the refresh, so the flash version is the one the record held until now.
  CoreTrace("PrintHBAGenInfos: Running FW version: %s Flash FW version: %d.%02d.%02d",
            ShownText(port.firmware_version()).c_str(), in_flash.major, in_flash.minor,
            in_flash.sub);
  const bool link_read = RefreshProperties(port);

  // All rows are built, with their requests to the adapter, before the first line is printed. The
  // refresh must come earlier, as the rows read the record it updates.
  const Rows rows = GeneralRows(port, ReportForm::kText, link_read);
  PrintRule();
  PrintRows(rows);
  // Reads that fail inside GeneralRows do not change this result; they are noted against the port
  // there.
  return kOk;
}

int XML_EmitHBAGenInfo(DeviceRecord& port, xml::Framing framing) {
  const bool link_read = RefreshPortStateForReport(port);
  // The rows are complete before the document opens, so no request to the adapter runs while it is
  // being written.
  const Rows rows =
      GeneralRows(port, xml::IsFormat2() ? ReportForm::kXml2 : ReportForm::kXml1, link_read);
  const xml::PortDocument document(nullptr, framing);
  xml::Element element("GeneralInfo", {.ending = " />"});
  EmitRows(element, rows);
  return kOk;
}

int DisplayHBAGeneralInformation(uint32_t instance) {
  DeviceRecord* const port = FindPortOrReport(instance);
  if (port == nullptr) return kAdapterNotFound;
  if (output.bXmlOutPut) return XML_EmitHBAInformation(*port);
  return PrintBetweenRules(PrintHBAInformation, *port);
}

int PrintHBAInformation(DeviceRecord& port) {
  // Must precede the model line below, which prints the model from the record.
  updateModelStrForSingleBIOSHBA(port);
  PrintRule();
  PrintField("Host Name", OSSGetHostName());
  PrintPciLocations(port);
  PrintField("HBA Model", port.model());
  PrintFormattedField("Device KTR ID", "KTR%04x", port.device_id());
  if (port.chip_type() >= kChip8001) {
    PrintField("Chip Revision",
               GetFCChipVersionMappingStr(GetAdapterChipRevision(port), port.chip_type()));
  }
  PrintField("HBA Description", GetAdapterDescription(port));
  PrintField("HBA Alias", AliasOf(port, AliasKind::kAdapter));
  PrintField("Serial Number", SerialNumberOf(port));
  PrintField("Driver Version", port.driver_version());

  FlashComponentsVersionRecord components;
  GetAdapterFlashComponentsVersion(port, components);
  PrintAdapterFlashComponentsVersion(port, components);
  PrintImageVersionsWithFallback(port);

  bool locked = false;
  const int result = GetAdapterLockdownMode(port, LockdownAspect::kFirmwareUpdate, locked);
  // This one failure has its own wording here, with a capital F; the others take the text of the
  // full report.
  PrintField("Firmware Update Lockdown", result == kLockdownUnsupportedFirmware
                                             ? "Unsupported Firmware"
                                             : LockdownText(result, locked));
  return result;
}

// The port is const, so the model is not updated in the record as in the text form; DisplayModel
// supplies it instead.
int XML_EmitHBAInformation(const DeviceRecord& port, xml::Framing framing) {
  const xml::PortDocument document(nullptr, framing);
  const xml::Tag general("HBAGeneralInfo");
  xml::Element adapter("HBA");
  adapter.Add("Model", DisplayModel(port));
  adapter.Add("Alias", AliasOf(port, AliasKind::kAdapter));
  adapter.Add("SerialNumber", SerialNumberOf(port));
  adapter.Add("DriverVersion", port.driver_version());
  adapter.Add("DriverFirmwareVersion", port.firmware_version());
  return kOk;
}

}  // namespace kavu
