/*
 * Reports the versions held in an adapter's flash, as text or XML, for one port or once for each
 * adapter. Two separate reads feed a report: ReadImageVersions gives the multiboot and family
 * versions, and GetAdapterFlashComponentsVersion fills a record with the components. The text
 * prints the first before it tries the second, while the XML makes both reads and then builds its
 * element. In both, a part left unread makes the report fail with kDeviceCallFailed even though
 * the component read itself returned kOk.
 */
#include "info/flash_versions.h"

#include "flash/versions/component_versions.h"
#include "flash/versions/memo_block.h"
#include "flash/versions/multiboot_version.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr size_t kAdapterRuleWidth = 54;

// Version3{} has all parts zero, so 0.0.0 prints as N/A while 0.0.1 prints as a version.
void PrintVersion(const char* label, const std::optional<Version3>& version) {
  if (!version) return;
  PrintField(label, *version == Version3{} ? kNotAvailable : VersionTriple(*version));
}

Rows ComponentAttributes(ChipType chip, const FlashComponentsVersionRecord& versions) {
  using enum FlashComponent;
  // The component is passed beside the bytes because they do not tell it apart: the BIOS, FCode
  // and EFI rows all belong to kBootCode.
  const auto row = [&](const char* attribute, FlashComponent component, ByteView version,
                       bool shown = true) {
    return Row{nullptr, attribute, ComponentVersionText(versions, component, version), shown};
  };
  // The chip tests rely on the order of ChipType, and the order here is that of the attributes.
  // The text of a hidden row is built too. The two preload rows share one value under two
  // attribute names, picked by chip.
  return {
      row("Bios", kBootCode, versions.boot_code.bios),
      row("FCode", kBootCode, versions.boot_code.fcode),
      row("EFI", kBootCode, versions.boot_code.efi),
      row("RiscFirmware", kRiscFirmware, versions.risc_firmware),
      row("MpiFirmware", kMpiFirmware, versions.mpi_firmware, chip >= kChip2031),
      row("MpiSoftROM", kMpiSoftRom, versions.mpi_soft_rom, chip >= kChipZolt),
      row("PEPFirmware", kPepFirmware, versions.pep_firmware, chip >= kChipFenno),
      row("PEPSoftROM", kPepSoftRom, versions.pep_soft_rom, chip >= kChipZolt),
      row("PEPBrdCfg", kPepBoardConfig, versions.pep_board_config, chip >= kChipFenno),
      row("PreloadFwWrea", kFirmwarePreload, versions.firmware_preload, chip == kChip2532),
      row("PreloadFWArea", kFirmwarePreload, versions.firmware_preload, chip >= kChip2031),
      row("FCBrdCfg", kFcBoardConfig, versions.fc_board_config, chip >= kChip2031),
      row("PCIeSerdes", kPcieSerdes, versions.pcie_serdes, chip >= kChipZolt),
  };
}

// Called for each adapter of the walk, with a short heading of its own in place of PrintHBAHeader.
int PrintAdapter(DeviceRecord& port) {
  PrintRule(kAdapterRuleWidth);
  PrintField("HBA Model", port.model());
  PrintField("Serial Number", SerialNumberOf(port));
  PrintRule(kAdapterRuleWidth);
  return PrintFlashVersions(port);
}

}  // namespace

ImageVersions ReadImageVersions(const DeviceRecord& port) {
  // The record read for these chips yields the multiboot version alone, so family stays unset.
  if (port.chip_type() <= kChip2532) {
    FlashImageVersionRecord versions{};
    const int status = getMBImageVersionInFirmwareFromAdapter(port, versions);
    // A refused virtual port does not count as unread, so it alone does not fail the report.
    if (status != kOk) return {.unread = status != kVirtualPortRefused};
    // The bytes are copied into an array of their own, so the result does not depend on the local
    // record.
    return {.multiboot = std::to_array(versions.Multiboot.Current)};
  }
  SFlashMemoBlock memo;
  // A chip without a memo block, or a block without its signature, has no versions to read.
  if (const int status = GetAdapterFlashMemoBlock(port, memo); status != kOk) {
    return {.unread = status != kAdapterUnsupported && status != kMemoBlockInvalid};
  }
  // The family version is the leading sizeof(Version3) bytes of ffv, from offset 0.
  return {.multiboot = memo.multiboot, .family = ByteView(memo.ffv).Array<sizeof(Version3)>(0)};
}

void PrintImageVersions(const ImageVersions& versions) {
  PrintVersion(kImageVersionLabel, versions.multiboot);
  PrintVersion(kFamilyVersionLabel, versions.family);
}

int DisplayAdapterFlashComponentsVersion(DeviceRecord& port) {
  PrintHBAHeader(port);
  return PrintFlashVersions(port);
}

int PrintFlashVersions(const DeviceRecord& port) {
  const ImageVersions image = ReadImageVersions(port);
  // Printed before the component read, so these lines stay in the output when that read fails.
  PrintImageVersions(image);
  FlashComponentsVersionRecord versions;
  const int result = GetAdapterFlashComponentsVersion(port, versions);
  // What could not be read is not shown, and the failure names the port.
  if (result != kOk) return Report(ComponentVersionsUnread(port, result));
  // Held back until the check below, since an unread part takes precedence over this result.
  const int shown = PrintAdapterFlashComponentsVersion(port, versions);
  // A version shown as Unknown fails the report too, though its component does not count.
  if (image.unread || versions.unread != 0) {
    return Report(ComponentVersionsUnread(port, kDeviceCallFailed));
  }
  return shown;
}

int DisplayAllAdaptersFlashComponentsVersion() {
  const PortWalk walk{
      .filter = IsNotVirtualPort, .once_per_adapter = true, .if_none = kAdapterNotFound};
  const int result = PrintPorts(walk, PrintAdapter);
  Trace("GetAdapterFlashComponentsVersion: Return %d", result);
  return result;
}

int XML_EmitHbaFlashComponentsVersion(const DeviceRecord& port, xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  const ImageVersions image = ReadImageVersions(port);
  FlashComponentsVersionRecord versions;
  int result = GetAdapterFlashComponentsVersion(port, versions);
  // Partial failure is turned into an error code first, so that one test below covers it and a
  // failed read alike.
  if (result == kOk && (image.unread || versions.unread != 0)) result = kDeviceCallFailed;
  if (result != kOk) document.Fail(ComponentVersionsUnread(port, result).message);

  // The tag, the element and the document close in reverse order of declaration, so info must stay
  // the innermost.
  const xml::Tag flash("Flash");
  xml::Element info("Info", {.opening_line = "<Info ", .ending = " />", .ending_alone = true});
  // A missing version leaves its attribute out. Unlike the text, a zero version is written as its
  // numbers, not as N/A.
  if (image.multiboot) info.Add("MBI", VersionTriple(*image.multiboot));
  if (image.family) info.Add("FFV", VersionTriple(*image.family));
  EmitRows(info, ComponentAttributes(port.chip_type(), versions));
  return result;
}

int XML_EmitAllHbasFlashComponentsVersion() {
  const PortWalk walk{
      .filter = IsNotVirtualPort,
      .once_per_adapter = true,
      .xml_failure = "Unable to get flash components version of all HBAs!",
  };
  // Many ports share one document here, so each is framed as kAdapterOnly and not with the default
  // kWholeDocument.
  return EmitPorts(walk, [](DeviceRecord& port) {
    return XML_EmitHbaFlashComponentsVersion(port, xml::kAdapterOnly);
  });
}

}  // namespace kavu
