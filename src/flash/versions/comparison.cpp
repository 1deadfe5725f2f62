#include "flash/versions/comparison.h"

#include <algorithm>
#include <vector>

#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "flash/image/component_versions.h"
#include "flash/image/pci_rom.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using Record = FlashComponentsVersionRecord;
using enum FlashComponent;

constexpr int kNotComparable = -1;
constexpr int kNoNumbers = -2;
constexpr int kNotABios = 63;

template <auto kField>
ByteView Field(const Record& record) {
  return record.*kField;
}

template <auto kBootCode, auto kImage>
ByteView BootImage(const Record& record) {
  return record.*kBootCode.*kImage;
}

// A boot code has a row for each of its images, in the order in which they are compared.
struct Compared {
  FlashComponent component;
  const char* name;
  ByteView (*version)(const Record&);
  size_t parts;
  size_t fenno_parts = 0;
};

constexpr Compared kCompared[] = {
    {kBootCode, "FC BIOS", BootImage<&Record::boot_code, &BootCodeVersions::bios>, 3, 2},
    {kBootCode, "FC FCode", BootImage<&Record::boot_code, &BootCodeVersions::fcode>, 3, 2},
    {kBootCode, "FC EFI", BootImage<&Record::boot_code, &BootCodeVersions::efi>, 3, 2},
    {kExpansion, "Exp. BIOS", BootImage<&Record::expansion, &BootCodeVersions::bios>, 3},
    {kExpansion, "Exp. FCode", BootImage<&Record::expansion, &BootCodeVersions::fcode>, 3},
    {kExpansion, "Exp. EFI", BootImage<&Record::expansion, &BootCodeVersions::efi>, 3},
    {kMpiSoftRom, "MPI SoftROM", Field<&Record::mpi_soft_rom>, 3},
    {kPcieSerdes, "PCIe Serdes", Field<&Record::pcie_serdes>, 4},
    {kPepBoardConfig, "PEP Board Config", Field<&Record::pep_board_config>, 4},
    {kFcBoardConfig, "FC Board Config", Field<&Record::fc_board_config>, 3},
    {kFirmwarePreload, "Firmware Preload Area", Field<&Record::firmware_preload>, 3},
    {kFcSoftRom, "FC SoftROM", Field<&Record::fc_soft_rom>, 4},
    {kPepSoftRom, "PEP SoftROM", Field<&Record::pep_soft_rom>, 4, 3},
    {kPepFirmware, "PEP Firmware", Field<&Record::pep_firmware>, 4, 3},
    {kMpiFirmware, "MPI Firmware", Field<&Record::mpi_firmware>, 3, 3},
    {kRiscFirmware, "Risc Firmware", Field<&Record::risc_firmware>, 3, 3},
    {kCrbInit, "CRB Init", Field<&Record::crb_init>, 3},
    {kPegtune, "Pegtune", Field<&Record::pegtune>, 3},
};

std::vector<int> Numbers(std::string_view version) {
  std::vector<int> numbers;
  for (const std::string& piece : Split(version, "-:.")) numbers.push_back(LeadingInteger(piece));
  numbers.resize(std::min(numbers.size(), sizeof(Version4)));
  return numbers;
}

int Compare(const char* caller, size_t Compared::*parts, const DeviceRecord& port,
            const Record& adapter, const Record& image, FlashComponent component) {
  int order = kNotComparable;
  if (port.chip_type() < kChipFenno) return order;
  // A version that could not be read is no version: the component counts as changed.
  if (IsUnread(adapter, component)) {
    Trace("%s: the adapter's version of component %d could not be read", caller,
          static_cast<int>(component));
    return order;
  }
  for (const Compared& row : kCompared) {
    if (row.component != component || row.*parts == 0) continue;
    const auto text = [&](const Record& record) {
      return FormatVersion(row.version(record), row.*parts, VersionStyle::kPaddedButFirst);
    };
    Trace("%s: %s adapter=%s image=%s", caller, row.name, text(adapter).c_str(),
          text(image).c_str());
    order = VersionCompare(text(adapter), text(image));
    Trace("%s: %s Compare version return %d", caller, row.name, order);
    if (order != 0) break;
  }
  return order;
}

}  // namespace

ByteView VersionOf(const Record& versions, FlashComponent component) {
  const Compared* row =
      FindFirst(kCompared, [&](const Compared& known) { return known.component == component; });
  return row ? row->version(versions) : ByteView{};
}

Record FennoImageComponents(const FlashImageVersionRecord& image) {
  Record record;
  StoreVersion(record.boot_code.bios, image.FcBios.New);
  StoreVersion(record.boot_code.fcode, image.FcFcode.New);
  StoreVersion(record.boot_code.efi, image.FcEfi.New);
  StoreVersion(record.pep_soft_rom, image.Bootloader.New);
  StoreVersion(record.pep_firmware, image.EdcFirmware.New);
  StoreVersion(record.mpi_firmware, image.MpiFirmware.New);
  StoreVersion(record.risc_firmware, image.RiscFirmware.New);
  return record;
}

int VersionCompare(std::string_view first, std::string_view second) {
  const std::vector<int> theirs = Numbers(second);
  if (theirs.empty()) return kNoNumbers;
  std::vector<int> ours = Numbers(first);
  ours.resize(theirs.size());
  for (int i = 0; i < std::ssize(theirs); ++i) {
    Trace("VersionCompare: uVer1[%d]=%d", i, ours[i]);
    Trace("VersionCompare: uVer2[%d]=%d", i, theirs[i]);
    if (ours[i] != theirs[i]) return ours[i] > theirs[i] ? 1 : -1;
  }
  return 0;
}

int CompareFlashComponentsVersion(const DeviceRecord& port, const Record& adapter,
                                  const Record& image, FlashComponent component) {
  return Compare(__func__, &Compared::parts, port, adapter, image, component);
}

int CompareFennoFlashComponentsVersion(const DeviceRecord& port, const Record& adapter,
                                       const FlashImageVersionRecord& image,
                                       FlashComponent component) {
  return Compare(__func__, &Compared::fenno_parts, port, adapter, FennoImageComponents(image),
                 component);
}

int checkAdapterBios(const DeviceRecord& port) {
  ActiveRegionsRecord active{};
  // Without the records that say which boot code runs, neither copy is taken for it.
  if (port.chip_type() >= kChipFenno && CoreGetActiveRegions(port, active) != kOk) {
    return kRegionUnreadable;
  }
  const bool secondary =
      port.chip_type() >= kChipFenno && active.ActiveGlobalRegions == zdm::kSecondaryActive;
  const uint32_t region = secondary ? zdm::region::kBootCodeSecondary : zdm::region::kBootCode;
  Buffer boot_code;
  if (const int status = MeasureAndReadRegion(port, region, boot_code)) return status;
  const std::optional<PciDataStructure> first = ReadPciDataStructure(boot_code);
  return first && !IsBiosImage(*first) ? kNotABios : kOk;
}

}  // namespace kavu
