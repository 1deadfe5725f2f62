#include "flash/versions/component_versions.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_copies.h"
#include "adapter/word_sums.h"
#include "flash/image/boot_versions.h"
#include "flash/image/component_versions.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "report/value_text.h"
#include "tables/layouts.h"
#include "tables/versions.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

namespace region = zdm::region;

// Takes a version out of a component; a component that is too short leaves it as it was.
using VersionReader = void (*)(const DeviceRecord& port, ByteView component, ByteWriter version);

template <VersionPlace kPlace>
void ReadAt(const DeviceRecord&, ByteView component, ByteWriter version) {
  if (const auto parts = ReadComponentVersion(component, kPlace)) StoreVersion(version, *parts);
}
constexpr VersionReader kFirmwareVersion = ReadAt<VersionPlace::kFirmwareHeader>;
constexpr VersionReader kProcessorVersion = ReadAt<VersionPlace::kPepHeader>;
constexpr VersionReader kTableVersion = ReadAt<VersionPlace::kConfigBlock>;

void ReadPreloadVersion(const DeviceRecord& port, ByteView component, ByteWriter version) {
  if (port.chip_type() > kChip2031) return kTableVersion(port, component, version);
  if (FindPreloadLayout(port.chip_type()) == nullptr) return;
  RetrieveFwPreloadVersion(port, component, VersionSide::kAdapter);
  StoreVersion(version, GetFwPreloadVersion()->adapter);
}

// A signature and then the version, near the end of the component.
struct Trailer {
  size_t offset;
  uint32_t signature;
  size_t summed_words;
  const char* name;
};
constexpr Trailer kCrbInitTrailer{16352, 0x40400000, 4096, "CRB Init"};
constexpr Trailer kPegtuneTrailer{131040, 0x40400001, 32768, "Pegtune"};

template <const Trailer& kTrailer>
void ReadTrailer(const DeviceRecord&, ByteView component, ByteWriter version) {
  HLPR_Sum32(component, kTrailer.summed_words);
  if (component.U32(kTrailer.offset) != kTrailer.signature) {
    Trace("GetAdapterFlashComponentsVersion: %s signature check failed!", kTrailer.name);
  }
  if (const auto parts = component.Slice(kTrailer.offset + sizeof(uint32_t), version.size())) {
    StoreVersion(version, *parts);
  }
}

struct Component {
  const char* name;
  bool present;
  FlashComponent component;
  uint32_t region;
  ChipType paired_from;  // the first chip with two copies of it
  VersionReader read;
  ByteWriter version;
  bool counts = true;  // towards the result
};

// Reads the copy that `active` names. A region that the layout lacks leaves its version as it
// was; one that could not be measured or read is marked unread.
int ReadComponent(const DeviceRecord& port, const ActiveRegionsRecord& active,
                  FlashComponent component, uint32_t region, ChipType paired_from,
                  FlashComponentsVersionRecord& versions, Buffer& data) {
  if (port.chip_type() >= paired_from) region = ActiveCopyOf(region, port.chip_type(), active);
  Trace("GetAdapterFlashComponentsVersion: Region=0x%X", region);
  uint32_t size = 0;
  const int measured = GetOptionROMRegionSize(port, region, size);
  int status = measured != kOk ? measured : getHBAOptionROMInfos(port, region, data);
  if (status != kOk && measured != kLayoutEmpty) MarkUnread(versions, component);
  if (measured == kLayoutEmpty) MarkAbsent(versions, component);
  // The reader tells a failed read of a region that it measured as an empty layout.
  if (measured == kOk && status == kLayoutEmpty) status = kRegionUnreadable;
  return status;
}

bool HasFcBoardConfig(ChipType chip) { return chip == kChip8031 || chip >= kChip2031; }

// Boot codes that are not there read as zero, and anything else as erased flash.
Row VersionRow(const char* label, const FlashComponentsVersionRecord& versions,
               FlashComponent component, ByteView version, uint8_t absent, bool shown = true) {
  const bool is_absent = version.Clip(0, sizeof(Version3)).IsAll(absent);
  return {label, nullptr, ComponentVersionText(versions, component, version, is_absent), shown};
}

}  // namespace

int GetAdapterFlashComponentsVersion(const DeviceRecord& port,
                                     FlashComponentsVersionRecord& versions) {
  ActiveRegionsRecord active{};
  if (port.chip_type() >= kChipFenno && CoreGetActiveRegions(port, active) != kOk) {
    Trace("GetAdapterFlashComponentsVersion: Unable to get the active regions of HBA %u",
          port.instance);
    versions.unread = ~0U;
    return kRegionUnreadable;
  }
  return GetAdapterFlashComponentsVersion(port, active, versions);
}

int GetAdapterFlashComponentsVersion(const DeviceRecord& port, const ActiveRegionsRecord& active,
                                     FlashComponentsVersionRecord& versions) {
  using enum FlashComponent;
  if (Buffer boot_code; ReadComponent(port, active, kBootCode, region::kBootCode, kChipFenno,
                                      versions, boot_code) == kOk) {
    GetImageBootCodesVersion(boot_code, versions.boot_code, port.device_id());
  }

  const ChipType chip = port.chip_type();
  const Component components[] = {
      {"Risc firmware", true, kRiscFirmware, region::kRiscFirmware, kChipFenno, kFirmwareVersion,
       versions.risc_firmware, false},
      {"Firmware preload area", true, kFirmwarePreload, region::kFirmwarePreload, kChipZolt,
       ReadPreloadVersion, versions.firmware_preload, false},
      {"FC board config", true, kFcBoardConfig, region::kFcBoardConfig, kChipZolt, kTableVersion,
       versions.fc_board_config},
      {"PEP SoftROM", chip >= kChipFenno, kPepSoftRom, region::kPepSoftRom, kChipFenno,
       kProcessorVersion, versions.pep_soft_rom},
      {"PEP firmware", chip >= kChipFenno, kPepFirmware, region::kPepFirmware, kChipZolt,
       kProcessorVersion, versions.pep_firmware, false},
      {"PEP board config", chip >= kChipFenno, kPepBoardConfig, region::kPepBoardConfig, kChipZolt,
       kTableVersion, versions.pep_board_config},
      {"MPI SoftROM", chip >= kChipZolt, kMpiSoftRom, region::kMpiSoftRom, kChipZolt,
       kProcessorVersion, versions.mpi_soft_rom},
      {"MPI firmware", chip >= kChip2031, kMpiFirmware, region::kMpiFirmware, kChipZolt,
       kFirmwareVersion, versions.mpi_firmware},
      {"PCIe serdes", chip >= kChipZolt, kPcieSerdes, region::kPcieSerdes, kChipZolt, kTableVersion,
       versions.pcie_serdes},
      {"CRB Init", chip == kChip8031, kCrbInit, region::kCrbInit, kChipZolt,
       ReadTrailer<kCrbInitTrailer>, versions.crb_init, false},
      {"Pegtune", chip == kChip8031, kPegtune, region::kPegTune, kChipZolt,
       ReadTrailer<kPegtuneTrailer>, versions.pegtune},
  };

  int result = kOk;
  for (const Component& component : components) {
    if (!component.present) continue;
    Buffer data;
    const int status = ReadComponent(port, active, component.component, component.region,
                                     component.paired_from, versions, data);
    // A region that the layout lacks is not there, which fails nothing but a missing board config.
    const bool absent = status == kLayoutEmpty && component.component != kFcBoardConfig;
    if (component.counts) result = absent ? kOk : status;
    if (status != kOk) continue;
    component.read(port, data, component.version);
    const uint8_t* const parts = component.version.data();
    Trace("GetAdapterFlashComponentsVersion: %s version = %d.%d.%d", component.name, parts[0],
          parts[1], parts[2]);
  }
  // On the other chips the board config alone counts, and its absence is no failure.
  return result == kLayoutEmpty && !HasFcBoardConfig(chip) ? kOk : result;
}

std::string ComponentVersionText(const FlashComponentsVersionRecord& versions,
                                 FlashComponent component, ByteView version, bool absent) {
  if (IsUnread(versions, component)) return kUnknownText;
  return absent || IsAbsent(versions, component) ? kNotAvailable : VersionTriple(version);
}

Outcome ComponentVersionsUnread(const DeviceRecord& port, int result) {
  return Failure(result, "Unable to get flash components version of HBA %u (%s)!", port.instance,
                 port.model().c_str());
}

Version3 ReadPegtuneVersion(const DeviceRecord& port, ByteView region) {
  Version3 version{};
  ReadTrailer<kPegtuneTrailer>(port, region, version);
  return version;
}

int PrintAdapterFlashComponentsVersion(const DeviceRecord& port,
                                       const FlashComponentsVersionRecord& versions) {
  const ChipType chip = port.chip_type();
  const bool from_kesra = HasFcBoardConfig(chip);
  using enum FlashComponent;
  const auto row = [&](const char* label, FlashComponent component, ByteView version,
                       uint8_t absent, bool shown = true) {
    return VersionRow(label, versions, component, version, absent, shown);
  };
  const Row rows[] = {
      row("FC Bios Version", kBootCode, versions.boot_code.bios, 0),
      row("FC FCode Version", kBootCode, versions.boot_code.fcode, 0),
      row("FC EFI Version", kBootCode, versions.boot_code.efi, 0),
      row("FC Firmware Version", kRiscFirmware, versions.risc_firmware, kErased),
      row("MPI Firmware Version", kMpiFirmware, versions.mpi_firmware, kErased, chip >= kChip2031),
      row("MPI SoftROM Version", kMpiSoftRom, versions.mpi_soft_rom, kErased, chip >= kChipZolt),
      row("PEP Firmware Version", kPepFirmware, versions.pep_firmware, kErased, chip >= kChipFenno),
      row("PEP SoftROM Version", kPepSoftRom, versions.pep_soft_rom, kErased, chip >= kChipFenno),
      row("PEP Brd Cfg Version", kPepBoardConfig, versions.pep_board_config, kErased,
          chip >= kChipFenno),
      row("Firmware Preload Area Version", kFirmwarePreload, versions.firmware_preload, kErased,
          chip == kChip2532 || from_kesra),
      row("FC Brd Cfg Version", kFcBoardConfig, versions.fc_board_config, kErased, from_kesra),
      row("Crb Init Version", kCrbInit, versions.crb_init, kErased, chip == kChip8031),
      row("Pegtune Version", kPegtune, versions.pegtune, kErased, chip == kChip8031),
      row("PCIe Serdes Version", kPcieSerdes, versions.pcie_serdes, kErased, chip >= kChipZolt),
  };
  PrintRows(rows);
  return kOk;
}

}  // namespace kavu
