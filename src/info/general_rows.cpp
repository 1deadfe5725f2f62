/*
 * Builds the rows of the general report for the text form and both XML formats from shared tables.
 * A row pairs a text label with an XML attribute, and a null in either place keeps it out of that
 * output. GeneralRows joins the sections, and the order of joining is the order of the report.
 * Many values come from the port's record, which the caller must have refreshed, while fabric
 * names, temperature and lockdown are asked of the adapter as the rows are built. A value whose
 * read failed is noted for the port, so building rows has effects beyond the returned list.
 */
#include "info/general_rows.h"

#include "adapter/alias.h"
#include "adapter/fabric/names.h"
#include "adapter/lockdown.h"
#include "adapter/temperature.h"
#include "command/unread_reads.h"
#include "frame/format.h"
#include "frame/host_type.h"
#include "frame/os.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "frame/text.h"
#include "info/hardware.h"
#include "info/port_congestion.h"
#include "info/supported_speeds.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/port_status.h"
#include "inventory/versions.h"
#include "report/adapter_header.h"
#include "report/value_text.h"
#include "zdm/device.h"

namespace kavu {
namespace {

constexpr char kUnknown[] = "Unknown";
// The reads of the port that the report names when it shows them as Unknown.
constexpr char kFabricNamesRead[] = "the fabric names";
constexpr char kTemperatureRead[] = "the temperature";
constexpr char kLockdownRead[] = "the lockdown state";
constexpr char kSubsystemSetting[] = "node.hba.subsystem.display.enable";
// So that its line has at most 63 characters.
constexpr size_t kMaxFlashBiosLength = 30;

// Short names for the last column of the tables. A row without one is not tied to a single XML
// format.
constexpr XmlFormats kOnly1 = XmlFormats::kOnly1;
constexpr XmlFormats kOnly2 = XmlFormats::kOnly2;

std::string Id(uint16_t id) { return Format("0x%04x", id); }

// Identity

Rows NameRows(const DeviceRecord& port, ReportForm form) {
  const bool text = form == ReportForm::kText;
  // The text takes the model from the record, so GeneralRows has to update it before calling this.
  const std::string model = text ? port.model() : DisplayModel(port);
  const std::string instance = std::to_string(port.instance);
  // Decides between two rows of which exactly one is shown: the virtual port's ID, or the index of
  // a physical port.
  const bool is_virtual = isVirtualPortHBA(port);
  // Read only where it is shown, so that a port without one is not failed for it.
  const bool enode = text ? ShowsEnodeAddress(port) : isFCoECNA(port);
  // Both alias rows belong to format 2 and the text, so format 1 gets an empty value and the
  // lookup is skipped.
  const auto alias = [&](AliasKind kind) {
    return form == ReportForm::kXml1 ? "" : AliasOf(port, kind);
  };
  // The instance has two rows because its place differs: early in XML, as Port or Instance, and
  // after the host rows in the text. The HBA ID joins instance and model, so instance 2 with model
  // X gives 2-X.
  return {
      {"Host Name", nullptr, OSSGetHostName()},
      {nullptr, form == ReportForm::kXml1 ? "Port" : "Instance", instance},
      {"Host NQN", "HostNQN", NvmeHostNqnText(port)},
      {"Host ID", "HostID", NvmeHostIdText(port)},
      {"HBA Instance", nullptr, instance},
      {"HBA Model", form == ReportForm::kXml1 ? "Model" : "HBAModel", model},
      {"HBA Description", "Description", GetAdapterDescription(port), true, kOnly2},
      {"HBA ID", "HBAID", instance + "-" + model, true, kOnly2},
      {"HBA Alias", "HBAAlias", alias(AliasKind::kAdapter), true, kOnly2},
      {"Virtual Port", "VirtualPort", std::to_string(GetVirtualPortID(port)), is_virtual, kOnly2},
      {"HBA Port", "HBAPort", std::to_string(GetPortIndex(port)), !is_virtual, kOnly2},
      {"Port Alias", "PortAlias", alias(AliasKind::kPort), true, kOnly2},
      {"Node Name", "WWNN", ColonHex(port.wwnn())},
      {"Port Name", "WWPN", ColonHex(port.wwpn())},
      {"ENode MAC Address", "MACAddress", enode ? DeviceMacAddressText(port) : "", enode},
      {"Port ID", "PortID", ColonHex(port.port_id())},
  };
}

Rows FabricRows(DeviceRecord& port, bool link_read) {
  // Both names are zeroed in the record before the requests, so a name from an earlier report
  // cannot pass for a fresh one. The references then let the requests fill the record in place.
  Wwn& principal = port.DevicePortProperty.principal_fabric_name = {};
  Wwn& adjacent = port.DevicePortProperty.adjacent_fabric_name = {};
  const int principal_read = CoreGetPrincipalFabricWWN(port, principal);
  // Each request has its own result, so one name can be shown while the other is Unknown.
  const int adjacent_read = CoreGetAdjacentFabricWWN(port, adjacent);
  // A port whose link is down has no fabric to ask; on a port that is up, a request that failed
  // says nothing of the fabric.
  const bool down = link_read && port.DevicePortProperty.state != zdm::kPortOnline;
  const auto text = [&](const Wwn& name, int read) {
    // A failed request on a port that is down is still a known answer: the zeroed name reads as
    // Not connected. The same failure on an online port gives nullopt, which is shown as Unknown
    // and noted.
    const bool known = read == kOk || down;
    return ReadOrUnknown(port.instance, kFabricNamesRead,
                         !known          ? std::nullopt
                         : name == Wwn{} ? std::optional<std::string>("Not connected")
                                         : ColonHex(name));
  };
  return {
      {"Principal Fabric WWN", "PrincipalFabricWNN", text(principal, principal_read)},
      {"Adjacent Fabric WWN", "AdjacentFabricWNN", text(adjacent, adjacent_read)},
  };
}

// The text form takes the serial number from the adapter list, cut to its maximum length. A port
// without an entry there shows Unknown, and this is not noted as a failed read.
std::string ListedSerialNumber(const DeviceRecord& port) {
  const AdapterEntry* const entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry ? Cut(FieldText(entry->SerialNumber), kMaxSerialNumberLength) : kUnknown;
}

// Versions

std::string Triple(const zdm::Version& version) {
  // The version record is viewed as raw bytes, so the formatter depends on the order of its
  // fields.
  return VersionTriple(ByteView::OfRecord(version));
}

std::string Pair(const zdm::Version& version) { return VersionPair(ByteView::OfRecord(version)); }

std::string RunningMpiText(const zdm::NodeProperty& node) {
  const std::string version = Triple(node.running_mpi);
  // The test looks for the pair anywhere in the text, so 255.255.255 becomes Not Running while
  // 1.2.255 stays a version.
  return Contains(version, "255.255") ? "Not Running" : version;
}

// The versions as one form words them.
struct Versions {
  // Holds a BIOS or an FCode version; BootCodeRow tells which from the string itself.
  std::string boot_code;
  bool from_4gb;  // boots with EFI on IA-64, and has an FCode version of two parts
  // N/A when the node property's flags do not mark the part as present in flash.
  std::string fcode, efi, firmware;
  // The running versions have no such flag to check, while the flash versions do.
  std::string running_mpi, running_pep, flash_mpi, flash_pep;
};

Versions GatherVersions(const DeviceRecord& port, ReportForm form) {
  const zdm::NodeProperty& node = port.DeviceNodeProperty;
  const auto in_flash = [&](uint8_t flag, const std::string& version) {
    // The flags decide, not the bytes: a part whose flag is clear shows N/A whatever its version
    // field holds.
    return node.flash_flags & flag ? version : kNotAvailable;
  };
  const bool text = form == ReportForm::kText;
  // The forms draw this line differently: the text by the adapter's generation, XML by the order
  // of the chip types. A change to one does not carry over to the other.
  const bool from_4gb =
      text ? Get4GbAnd8GbKTRType(port) > kGeneration2Gb : port.chip_type() >= kChip5422;

  Versions versions{
      .boot_code = port.bios_version(),
      .from_4gb = from_4gb,
      .fcode = in_flash(zdm::kFlashHasFcode, from_4gb ? Pair(node.fcode) : Triple(node.fcode)),
      .efi = in_flash(zdm::kFlashHasEfi, Pair(node.efi)),
      .firmware = in_flash(zdm::kFlashHasFirmware, Triple(node.flash_firmware)),
      .running_mpi = RunningMpiText(node),
      .running_pep = Triple(node.running_pep),
      .flash_mpi = in_flash(zdm::kFlashHasMpi, Triple(node.flash_mpi)),
      .flash_pep = in_flash(zdm::kFlashHasPep, Triple(node.flash_pep)),
  };
  // The text alone passes the boot code version through getVersion; XML keeps the record's string.
  // This comes before any row copies the value.
  if (text) {
    getVersion(versions.boot_code);
  } else if (!isFennoHBA(port) && !isBrantleHBA(port)) {
    // XML shows these four attributes for every chip, so outside the two families they are
    // overwritten with N/A. The text hides the lines by chip instead.
    versions.running_mpi = versions.running_pep = kNotAvailable;
    versions.flash_mpi = versions.flash_pep = kNotAvailable;
  }
  return versions;
}

Row BootCodeRow(const Versions& versions) {
  // On IA-64 the FCode test is not reached: an adapter from 4 Gb on shows its EFI version, and an
  // older one falls through to the BIOS row.
  if (isHostSystemType("ia64")) {
    if (versions.from_4gb) return {"EFI Version", "EFIVersion", versions.efi};
  } else if (isFcodeVersion(versions.boot_code)) {
    return {"FCode Version", "FCodeVersion", versions.boot_code};
  }
  return {"BIOS Version", "BIOSVersion", versions.boot_code};
}

// The comparison needs ChipType in its present order; kChip6312 is excluded by name.
bool HasVersionedFlash(ChipType chip) { return chip > kChip2312 && chip != kChip6312; }

// Format 1's own flash rows. A chip without versioned flash shows the firmware as N/A, one with it
// but before kChip5422 omits that attribute, and one from kChip5422 on shows the real version.
Rows OptionRomRows(ChipType chip, const Versions& versions) {
  const auto known = [&](const std::string& version) {
    return HasVersionedFlash(chip) ? version : kNotAvailable;
  };
  return {
      {nullptr, "OptionROMBiosVersion", versions.boot_code},
      {nullptr, "OptionROMFCodeVersion", known(versions.fcode)},
      {nullptr, "OptionROMEFIVersion", known(versions.efi)},
      {nullptr, "OptionROMFirmwareVersion", known(versions.firmware),
       !HasVersionedFlash(chip) || chip >= kChip5422},
  };
}

Rows VersionRows(const DeviceRecord& port, ReportForm form) {
  const bool text = form == ReportForm::kText;
  const ChipType chip = port.chip_type();
  const Versions versions = GatherVersions(port, form);
  // Whether the MPI and PEP rows appear. XML always has them, where GatherVersions has already put
  // N/A if they do not apply; the text has them from kChipFenno on.
  const bool processors = !text || chip >= kChipFenno;
  Rows rows = {
      {"Serial Number", "SerialNumber", text ? ListedSerialNumber(port) : SerialNumberOf(port)},
      {"Driver Version", "DriverVersion", port.driver_version()},
      BootCodeRow(versions),
      {"Running Firmware Version",
       form == ReportForm::kXml1 ? "FirmwareVersion" : "RunningFirmwareVersion",
       port.firmware_version()},
      {"Running MPI Firmware Version", "RunningMPIFirmwareVersion", versions.running_mpi,
       processors, kOnly2},
      {"Running PEP Firmware Version", "RunningPEPFirmwareVersion", versions.running_pep,
       processors, kOnly2},
  };
  // Format 1 gets the option ROM names in place of the flash names. The tests for the other two
  // forms can differ only on kChip6312, which format 2 leaves out.
  if (form == ReportForm::kXml1) {
    Append(rows, OptionRomRows(chip, versions));
  } else if (text ? chip > kChip2312 : HasVersionedFlash(chip)) {
    Append(rows, {
                     {"Flash BIOS Version", "FlashBiosVersion",
                      text ? Cut(versions.boot_code, kMaxFlashBiosLength) : versions.boot_code},
                     {"Flash FCode Version", "FlashFCodeVersion", versions.fcode},
                     {"Flash EFI Version", "FlashEFIVersion", versions.efi},
                     {"Flash Firmware Version", "FlashFirmwareVersion", versions.firmware,
                      chip >= kChip5422},
                     {"Flash MPI Firmware Version", "FlashMPIFirmwareVersion", versions.flash_mpi,
                      processors},
                     {"Flash PEP Firmware Version", "FlashPEPFirmwareVersion", versions.flash_pep,
                      processors},
                 });
  }
  return rows;
}

// Link, chip and bus

const char* XmlDataRateText(uint32_t speed) {
  // An automatic setting is not an actual rate, so XML words it as Unknown before the common
  // lookup.
  return speed == zdm::kSpeedAuto ? kUnknown : DataRateText(speed, zdm::kSpeed64G);
}

const char* ByTopology(const DeviceRecord& port, const char* point_to_point, const char* loop,
                       const char* otherwise) {
  // Looks at the connection mode alone, so the mode row and the port type row cannot disagree: a
  // loop gives Loop in one and NLPort in the other.
  const CodeText texts[] = {{zdm::kConnectionPointToPoint, point_to_point},
                            {zdm::kConnectionLoop, loop}};
  return TextOf(texts, port.DevicePortProperty.connection_mode, otherwise);
}

// What the port property says, or Unknown, noted, when the caller's read of it failed.
std::string LinkFact(const DeviceRecord& port, bool link_read, std::string fact) {
  // The fact is built even if the read failed, but is then dropped for nullopt, so an old value in
  // the record is not reported as current.
  return ReadOrUnknown(port.instance, kPortStateRead,
                       link_read ? std::optional(std::move(fact)) : std::nullopt);
}

Rows LinkRows(const DeviceRecord& port, ReportForm form, bool link_read) {
  const bool text = form == ReportForm::kText;
  const zdm::PortProperty& property = port.DevicePortProperty;
  const bool from_glennor = port.chip_type() >= kChip8001;
  const auto fact = [&](std::string value) { return LinkFact(port, link_read, std::move(value)); };
  // Made once for two rows, since the count comes before the port type in XML and after it in the
  // text. Format 1 takes its count from PciLocationRows instead.
  const std::string targets = fact(std::to_string(property.target_count));
  return {
      {"Actual Connection Mode", "ActualConnectionMode",
       fact(ByTopology(port, text ? "Point to Point" : "Point To Point", "Loop", kUnknown))},
      {"Actual Data Rate", "ActualDataRate",
       fact(text ? DataRateText(property.speed) : XmlDataRateText(property.speed))},
      {"Supported Speed(s)", "supportedSpeed",
       fact(text ? SupportedSpeedsText(port) : SpeedMaskText(property.supported_speeds)), true,
       kOnly2},
      {"Chip Model Name", "ChipModelName", GetKTRModelName(port.device_id()), text || from_glennor,
       kOnly2},
      {"Chip Revision", "ChipRevision",
       GetFCChipVersionMappingStr(GetAdapterChipRevision(port), port.chip_type()), from_glennor,
       kOnly2},
      {nullptr, "TargetCount", targets, true, kOnly2},
      {"PortType (Topology)", "PortType",
       fact(ByTopology(port, "NPort", "NLPort", "Unidentified"))},
      {"Target Count", nullptr, targets},
  };
}

Rows PciLocationRows(const DeviceRecord& port, bool link_read) {
  // This count is for format 1 only and the one in LinkRows for format 2, so neither format gets
  // the TargetCount attribute twice.
  return {
      {nullptr, "TargetCount",
       LinkFact(port, link_read, std::to_string(port.DevicePortProperty.target_count)), true,
       kOnly1},
      {"PCI Bus Number", "PCIBus", std::to_string(port.pci_bus())},
      {"PCI Device Number", "PCIDevice", std::to_string(port.pci_device())},
      {"PCI Function Number", "PCIFunction", std::to_string(port.pci_function())},
  };
}

Rows PciIdentityRows(const DeviceRecord& port) {
  // The setting adds the chip revision to the text and the subsystem IDs to XML. The text shows
  // the subsystem IDs regardless, which is why they have separate rows.
  const bool detailed = IsSettingOn(kSubsystemSetting);
  return {
      {"PCI Device ID", nullptr, Id(port.device_id())},
      {"Subsystem Device ID", nullptr, Id(port.ssdid())},
      {"Subsystem Vendor ID", nullptr, Id(port.ssvid())},
      {"KTR Chip Revision", nullptr, Format("0x%x", GetAdapterChipRevision(port)), detailed},
      {nullptr, "SubsystemVendorID", Id(port.ssvid()), detailed},
      {nullptr, "SubsystemDeviceID", Id(port.ssdid()), detailed},
  };
}

Rows PciExpressRows(const DeviceRecord& port, ReportForm form) {
  // An adapter that is not PCI Express adds no rows, rather than rows with N/A.
  if (!isPCIExpressHBA(port)) return {};
  const auto width = [](uint16_t link) {
    // Width and speed are packed in one PCIe link register. In the standard layout 0x83 has 8 in
    // the width bits, for x8, and 3 in the low speed bits.
    return GetPCIWidthString((link >> zdm::kPcieLinkWidthShift) & zdm::kPcieLinkWidthMask);
  };
  const auto speed = [](uint16_t link) {
    return GetPCISpeedString(link & zdm::kPcieLinkSpeedMask);
  };
  const uint16_t best = port.DeviceChipProperty.pcie_link_capabilities;
  const uint16_t actual = port.DeviceChipProperty.pcie_link_status;

  const Row max_width{"PCIe Max Bus Width", "PCIeMaxBusWidth", width(best)};
  const Row max_speed{"PCIe Max Bus Speed", "PCIeMaxBusSpeed", speed(best)};
  const Row actual_width{"PCIe Negotiated Width", "PCIeNegotiatedWidth", width(actual)};
  const Row actual_speed{"PCIe Negotiated Speed", "PCIeNegotiatedSpeed", speed(actual)};
  // The text groups by quantity, maximum beside negotiated; XML groups by link state, both maxima
  // first.
  if (form == ReportForm::kText) return {max_width, actual_width, max_speed, actual_speed};
  return {max_width, max_speed, actual_width, actual_speed};
}

// Health

// Answers of the sensor that say its read failed, rather than that there is none to ask.
bool TemperatureUnread(int result) {
  // Unsupported models and the mailbox answers are left out, so they show their own text without
  // being noted as failed reads.
  return result == kTemperatureReadFailed || result == kTemperatureBufferTooSmall ||
         result == kNoMemory;
}

std::string TemperatureText(const DeviceRecord& port, bool text) {
  const ChipType chip = port.chip_type();
  // kChip2532 is asked only on a Tavro adapter. From kChip2031 on the text asks every chip, while
  // XML stops after kChipFenno, so a later chip can show a temperature in the text and N/A in XML.
  const bool asked = (chip == kChip2532 && isTavroHBA(port)) || chip == kChip8031 ||
                     (chip >= kChip2031 && (text || chip <= kChipFenno));
  if (!asked) return kNotAvailable;

  AsicBoardTemperature reading;
  const int result = GetAdapterAsicBoardTemperature(port, reading);
  // Noted before the wording is chosen, because a lack of memory counts as unread and yet has a
  // text of its own below.
  if (TemperatureUnread(result)) NoteUnread(port.instance, kTemperatureRead);
  if (result == kOk) {
    // With 45 degrees and a fraction of 5, the text shows 45 and XML shows 45.5.
    return text ? Format("%d ", reading.temperature)
                : Format("%d.%d", reading.temperature, reading.fraction);
  }
  const CodeText failures[] = {
      {kModelUnsupported, "Unsupported Hardware"},
      {kNoMemory, text ? "Unknown (Memory Error)" : "Memory Error"},
      {kTemperatureMailboxFailed, "Firmware mailbox failed"},
      {kTemperatureMailboxUnsupported, "Firmware mailbox unsupported"},
  };
  // Failures missing from the table, such as kTemperatureReadFailed, come out as Unknown.
  return TextOf(failures, result, kUnknown);
}

Rows LockdownRows(const DeviceRecord& port, bool text) {
  const auto state = [&](LockdownAspect aspect) {
    bool locked = false;
    const int result = GetAdapterLockdownMode(port, aspect, locked);
    // Only a failed device call is noted. kLockdownUnknown gives the same word, Unknown, but as an
    // answer and not as a failed read.
    if (result == kDeviceCallFailed) NoteUnread(port.instance, kLockdownRead);
    const bool tells_why = text && aspect == LockdownAspect::kFirmwareUpdate;
    // Only the firmware update line of the text names this cause. The other lines, and XML, pass
    // the code to LockdownText, which gives N/A for it.
    if (tells_why && result == kLockdownMpiNotRunning) return "MPI Firmware not active";
    return LockdownText(result, locked);
  };
  return {
      {"Config Lockdown", "ConfigLockdown", state(LockdownAspect::kConfiguration)},
      {"Firmware Update Lockdown", "FWUpdateLockdown", state(LockdownAspect::kFirmwareUpdate)},
      {"MPI Lockdown", "MpiLockdown", state(LockdownAspect::kMpi)},
  };
}

Rows HealthRows(DeviceRecord& port, ReportForm form) {
  const bool text = form == ReportForm::kText;
  Rows rows = {{"HBA Temperature (C)", "HBATemperature", TemperatureText(port, text),
                !text || port.chip_type() >= kChip2532}};
  // Appended between temperature and lockdown, so moving these calls would reorder the report.
  Append(rows, text ? CongestionSummaryLines(port) : CongestionSummaryAttributes(port));
  Append(rows, LockdownRows(port, text));
  return rows;
}

}  // namespace

Rows GeneralRows(DeviceRecord& port, ReportForm form, bool link_read) {
  const bool text = form == ReportForm::kText;
  const bool full = form != ReportForm::kXml1;
  // Goes first, because NameRows copies the model into several rows.
  updateModelStrForSingleBIOSHBA(port);

  Rows rows;
  Append(rows, NameRows(port, form));
  // Format 1 skips this section and the health rows, and so sends none of their requests to the
  // adapter.
  if (full) Append(rows, FabricRows(port, link_read));
  Append(rows, VersionRows(port, form));
  // The text puts the link before the PCI location, and XML the other way round. Each section is
  // built once in either case.
  Append(rows, text ? LinkRows(port, form, link_read) : PciLocationRows(port, link_read));
  Append(rows, text ? PciLocationRows(port, link_read) : LinkRows(port, form, link_read));
  Append(rows, PciIdentityRows(port));
  if (full) {
    Append(rows, PciExpressRows(port, form));
    Append(rows, HealthRows(port, form));
  }
  // Added outside the sections so that the status closes the report in every form.
  rows.push_back({"HBA Status", "Status", ShownPortState(port)});
  return rows;
}

const char* LockdownText(int result, bool locked) {
  static constexpr CodeText kFailures[] = {
      {kLockdownUnknown, kUnknown},
      {kLockdownUnsupportedFirmware, "Unsupported firmware"},
      {kLockdownUnsupportedDriver, "Unsupported driver"},
      {kDeviceCallFailed, kUnknown},
  };
  // The locked flag is read only on success. A code missing from the table, such as
  // kLockdownMpiNotRunning, gives N/A.
  return result == kOk ? EnabledText(locked) : TextOf(kFailures, result, kNotAvailable);
}

}  // namespace kavu
