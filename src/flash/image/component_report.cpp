#include "flash/image/component_report.h"

#include "flash/image/boot_versions.h"
#include "flash/image/component_versions.h"
#include "flash/image/image_results.h"
#include "flash/image/versioned_blocks.h"
#include "frame/console.h"
#include "frame/log.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;
using enum VersionStyle;
using Components = FlashComponentsVersionRecord;

template <auto kMember>
ByteView Field(const Components& versions) {
  return versions.*kMember;
}

struct VersionLine {
  const char* label = nullptr;
  ByteView (*field)(const Components&) = nullptr;
  VersionStyle style = kPadded;
  size_t parts = 3;
};

struct BlockReport {
  uint32_t region;
  const char* before;
  bool (*read)(const Component&, Components&);
  VersionLine line;
  // Without these two, what the reader answers is of no account.
  int failure = 0;
  const char* passed = nullptr;
};

constexpr BlockReport kBlockReports[] = {
    {kRiscFirmware,
     "Retrieving Risc firmware version...",
     GetRiscFirmwareVersionFromFlashImage,
     {"Firmware version", Field<&Components::risc_firmware>, kPlain}},
    {kFirmwarePreload,
     "Validating FwArea Preload...",
     ValidateFwPreloadArea,
     {"Fw Preload Area version", Field<&Components::firmware_preload>, kPaddedHex},
     kBadPreloadArea,
     "FwArea Preload OK"},
    {kSignature,
     "Validating signature region...",
     ValidateZoltSignatureRegion,
     {},
     kBadSignatureRegion,
     "Signature region OK"},
    {kFcBoardConfig,
     "Validating FC Board Config..",
     ValidateFcBoardConfig,
     {"FC Board Config version", Field<&Components::fc_board_config>, kPaddedHex},
     kBadFcBoardConfig,
     "FC Board Config OK"},
    {kPepBoardConfig,
     "Validating PEP Board Config..",
     ValidatePEPBoardConfig,
     {"FEP Board Config version", Field<&Components::pep_board_config>},
     kBadPepBoardConfig,
     "PEP Board Config OK"},
    {kPepFirmware,
     "Validating PEP fw...",
     GetPepFwVersion,
     {"PEP Firmware version", Field<&Components::pep_firmware>, kPadded, 4}},
    {kPepSoftRom,
     "Validating PEP SoftROM...",
     GetPEPSoftROMVersion,
     {"PEP SoftROM version", Field<&Components::pep_soft_rom>, kPadded, 4}},
    {kMpiFirmware,
     "Validating MPI Fw",
     ValidateMpiFw,
     {"MPI Fw version", Field<&Components::mpi_firmware>, kPadded, 4}},
    {kMpiSoftRom,
     "MPI SoftROM...",
     ValidateMPISoftROM,
     {"MPI SoftROM version", Field<&Components::mpi_soft_rom>, kPadded, 4}},
    {kPcieSerdes,
     "Validating PCIe Serdes...",
     ValidatePCIeSerdes,
     {"PCIe Serdes version", Field<&Components::pcie_serdes>},
     kBadPcieSerdes,
     "PCIe Serdes OK"},
    {kFcSoftRom,
     "Validating FC SoftROM...",
     ValidateFcSoftROM,
     {"FC SoftROM version", Field<&Components::fc_soft_rom>},
     kBadFcSoftRom,
     "OK"},
};

void TraceStep(const char* step) { Trace("GetFlashImageComponentVersion: %s", step); }

int ReportBlock(const BlockReport& report, const Component& block, Components& versions) {
  TraceStep(report.before);
  const bool good = report.read(block, versions);
  if (good && report.passed != nullptr) TraceStep(report.passed);
  if (const VersionLine& line = report.line; line.label != nullptr) {
    vumoPrint("%s: %s", line.label,
              FormatVersion(line.field(versions), line.parts, line.style).c_str());
  }
  return good ? 0 : report.failure;
}

// A broken chain shows the versions that were found before the break.
void GetFCBootCodeVersion(const Component& boot_code, uint16_t device_id, const char* qualifier,
                          BootCodeVersions& versions) {
  GetImageBootCodesVersion(boot_code.bytes, versions, device_id);
  const auto print = [qualifier](const char* kind, const Version3& version) {
    vumoPrint("%s%s version: %d.%d.%d", kind, qualifier, version[0], version[1], version[2]);
  };
  print("BIOS", versions.bios);
  print("FCode", versions.fcode);
  print("EFI", versions.efi);
}

}  // namespace

int GetFlashImageComponentVersion(const ILTRegionEntry& entry, ByteView image, Components& versions,
                                  const SubSystemInfo& adapter) {
  Trace("GetFlashImageComponentVersion: fcDeviceID = 0x%x", adapter.fc_device_id);
  vumoPrint("\nRegion Type=0x%X", entry.region);
  vumoPrint("Region VerLen=0x%X", entry.version_length);
  vumoPrint("SwapModeCardType=0x%04X", entry.card_types);

  const Component component(image, entry);
  for (const BlockReport& report : kBlockReports) {
    if (report.region == entry.region) return ReportBlock(report, component, versions);
  }
  if (entry.region == kBootCode) {
    TraceStep("Validating Bootcode...");
    GetFCBootCodeVersion(component, adapter.fc_device_id, "", versions.boot_code);
  } else if (entry.region == kBootCodeExpansion) {
    TraceStep("Validating Bootcode Expansion...");
    GetFCBootCodeVersion(component, adapter.fc_device_id, " Exp.", versions.expansion);
  } else {
    TraceStep("Unrecognized Image Type...");
  }
  return 0;
}

}  // namespace kavu
