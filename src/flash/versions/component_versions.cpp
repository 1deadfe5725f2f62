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
  uint32_t region;
  ChipType paired_from;  // the first chip with two copies of it
  VersionReader read;
  ByteWriter version;
  bool counts = true;  // towards the result
};

int ReadComponent(const DeviceRecord& port, uint32_t region, ChipType paired_from, Buffer& data) {
  if (port.chip_type() >= paired_from) region = CoreGetActiveRegion(port, region);
  Trace("GetAdapterFlashComponentsVersion: Region=0x%X", region);
  return MeasureAndReadRegion(port, region, data);
}

bool HasFcBoardConfig(ChipType chip) { return chip == kChip8031 || chip >= kChip2031; }

// Boot codes that are not there read as zero, and anything else as erased flash.
Row VersionRow(const char* label, ByteView version, uint8_t absent, bool shown = true) {
  const bool is_absent = version.Clip(0, sizeof(Version3)).IsAll(absent);
  return {label, nullptr, is_absent ? kNotAvailable : VersionTriple(version), shown};
}

}  // namespace

int GetAdapterFlashComponentsVersion(const DeviceRecord& port,
                                     FlashComponentsVersionRecord& versions) {
  if (Buffer boot_code; ReadComponent(port, region::kBootCode, kChipFenno, boot_code) == kOk) {
    GetImageBootCodesVersion(boot_code, versions.boot_code, port.device_id());
  }

  const ChipType chip = port.chip_type();
  const Component components[] = {
      {"Risc firmware", true, region::kRiscFirmware, kChipFenno, kFirmwareVersion,
       versions.risc_firmware, false},
      {"Firmware preload area", true, region::kFirmwarePreload, kChipZolt, ReadPreloadVersion,
       versions.firmware_preload, false},
      {"FC board config", true, region::kFcBoardConfig, kChipZolt, kTableVersion,
       versions.fc_board_config},
      {"PEP SoftROM", chip >= kChipFenno, region::kPepSoftRom, kChipFenno, kProcessorVersion,
       versions.pep_soft_rom},
      {"PEP firmware", chip >= kChipFenno, region::kPepFirmware, kChipZolt, kProcessorVersion,
       versions.pep_firmware, false},
      {"PEP board config", chip >= kChipFenno, region::kPepBoardConfig, kChipZolt, kTableVersion,
       versions.pep_board_config},
      {"MPI SoftROM", chip >= kChipZolt, region::kMpiSoftRom, kChipZolt, kProcessorVersion,
       versions.mpi_soft_rom},
      {"MPI firmware", chip >= kChip2031, region::kMpiFirmware, kChipZolt, kFirmwareVersion,
       versions.mpi_firmware},
      {"PCIe serdes", chip >= kChipZolt, region::kPcieSerdes, kChipZolt, kTableVersion,
       versions.pcie_serdes},
      {"CRB Init", chip == kChip8031, region::kCrbInit, kChipZolt, ReadTrailer<kCrbInitTrailer>,
       versions.crb_init, false},
      {"Pegtune", chip == kChip8031, region::kPegTune, kChipZolt, ReadTrailer<kPegtuneTrailer>,
       versions.pegtune},
  };

  int result = kOk;
  for (const Component& component : components) {
    if (!component.present) continue;
    Buffer data;
    const int status = ReadComponent(port, component.region, component.paired_from, data);
    if (component.counts) result = status;
    if (status != kOk) continue;
    component.read(port, data, component.version);
    const uint8_t* const parts = component.version.data();
    Trace("GetAdapterFlashComponentsVersion: %s version = %d.%d.%d", component.name, parts[0],
          parts[1], parts[2]);
  }
  // On the other chips the board config alone counts, and its absence is no failure.
  return result == kLayoutEmpty && !HasFcBoardConfig(chip) ? kOk : result;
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
  const Row rows[] = {
      VersionRow("FC Bios Version", versions.boot_code.bios, 0),
      VersionRow("FC FCode Version", versions.boot_code.fcode, 0),
      VersionRow("FC EFI Version", versions.boot_code.efi, 0),
      VersionRow("FC Firmware Version", versions.risc_firmware, kErased),
      VersionRow("MPI Firmware Version", versions.mpi_firmware, kErased, chip >= kChip2031),
      VersionRow("MPI SoftROM Version", versions.mpi_soft_rom, kErased, chip >= kChipZolt),
      VersionRow("PEP Firmware Version", versions.pep_firmware, kErased, chip >= kChipFenno),
      VersionRow("PEP SoftROM Version", versions.pep_soft_rom, kErased, chip >= kChipFenno),
      VersionRow("PEP Brd Cfg Version", versions.pep_board_config, kErased, chip >= kChipFenno),
      VersionRow("Firmware Preload Area Version", versions.firmware_preload, kErased,
                 chip == kChip2532 || from_kesra),
      VersionRow("FC Brd Cfg Version", versions.fc_board_config, kErased, from_kesra),
      VersionRow("Crb Init Version", versions.crb_init, kErased, chip == kChip8031),
      VersionRow("Pegtune Version", versions.pegtune, kErased, chip == kChip8031),
      VersionRow("PCIe Serdes Version", versions.pcie_serdes, kErased, chip >= kChipZolt),
  };
  PrintRows(rows);
  return kOk;
}

}  // namespace kavu
