#include "inventory/chip_type.h"

#include <algorithm>
#include <initializer_list>

#include "frame/format.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/nvram_copies.h"
#include "inventory/records.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

using namespace zdm::pci;

// The sets of device ids that do not follow from the chip type.
enum Trait : unsigned {
  kExpress = 1U << 0,
  k8Gb = 1U << 1,
  k32Gb = 1U << 2,
  k64Gb = 1U << 3,
  kBrantle = 1U << 4,
  kConverged = 1U << 5,  // to CoreGetCNAType
  kFcoe = 1U << 6,       // to isFCoECNA
};

struct Chip {
  uint16_t device_id;
  ChipType type;
  unsigned traits = 0;
  const char* description = nullptr;
};

constexpr uint16_t kKesraVirtualFunction = 0x8431;
constexpr unsigned kFcoeCna = kExpress | kConverged | kFcoe;
constexpr char kQuad32GbText[] = "WQ2774-based Quad Port 32G Fibre Channel to PCIe Adapter";

constexpr Chip kChips[] = {
    {kKtr2100, kChip2100, 0, "MXA2100 64-bit Fibre Channel Adapter"},
    {kKtr2200, kChip2200, 0, "MXA2200 64-bit Fibre Channel Adapter"},
    {kKtr2300, kChip2300, 0, "MXA2300 64-bit Fibre Channel Adapter"},
    {kKtr2310, kChip2310},
    {kKtr2312, kChip2312, 0, "KTR2312-based 2Gb Fibre Channel to PCI-X HBA"},
    {kKtr2322, kChip2322, 0, "KTR2322-based 2Gb Fibre Channel to PCI-X HBA"},
    {kKtr6312, kChip6312, 0, "KTR202-based 2Gb Fibre Channel to PCI-X HBA"},
    {kKtr6322, kChip6322, 0, "KTR212-based 2Gb Fibre Channel to PCI-X HBA"},
    {kKtr5422, kChip5422},
    {kKtr5432, kChip5432, kExpress},
    {kKtr2422, kChip2422, 0, "KTR2422-based 4Gb Fibre Channel to PCI-X HBA"},
    {kKtr2432, kChip2432, kExpress, "KTR2432-based 4Gb Fibre Channel to PCI Express HBA"},
    {kKtr2431, kChip2532, kExpress},
    {kKtr2532, kChip2532, kExpress | k8Gb, "KTR2532-based 8Gb Fibre Channel to PCI Express HBA"},
    {kKtr2533, kChip2532, kExpress | k8Gb},
    {kKesraVirtualFunction, kChip2532, 0, "8300 Series 10GbE Converged Network Adapter (FCoE VF)"},
    {kKtr8432, kChip8432, kExpress | kConverged},
    {kKtr8000, kChip8000, kFcoe},
    {kKtr8001, kChip8001, kFcoeCna, "10GbE Converged Network Adapter (FCoE)"},
    {kKtr8020, kChip8020},
    {kKtr8021, kChip8021, kFcoeCna, "8200 Series 10GbE Converged Network Adapter (FCoE)"},
    {kKtr8022, kChip8022},
    {kKtr8023, kChip8023},
    {kKtr8030, kChip8030},
    {kKtr8031, kChip8031, kFcoeCna, "8300 Series 10GbE Converged Network Adapter (FCoE)"},
    {kKtr8831, kChip8031, kConverged},
    {kKtr8032, kChip8032},
    {kKtr8033, kChip8033},
    {kKtr2031, kChip2031, kExpress, "KTR8324-based 16Gb Fibre Channel to PCI Express Adapter"},
    {kKtr2831, kChip2031},
    {kKtr2071, kChipFenno, kExpress | k32Gb, "KTR2714-based 16/32Gb Fibre Channel to PCIe Adapter"},
    {kKtr2171, kChipFenno, kExpress},
    {kKtr2271, kChipFenno, kExpress},
    {kKtr2371, kChipFenno, kExpress},
    {kKtr2871, kChipFenno, kExpress},
    {kKtr2971, kChipFenno, kExpress, "KTR2684 Fibre Channel to PCI Express HBA"},
    {kKtr2061, kChipFenno, kExpress | kBrantle},
    {kKtr2261, kChipFenno, kExpress | kBrantle | k32Gb,
     "KTR2722-based 16/32Gb Fibre Channel to PCIe Adapter"},
    {kKtr2A61, kChipFenno, kExpress | kBrantle},
    {kKtr2B61, kChipFenno, kExpress | kBrantle},
    {kKtr8041, kChipPavon, kExpress | kFcoe},
    {kKtr8044, kChipPavon, kFcoeCna},
    {kKtr2081, kChipZolt, kExpress | k64Gb,
     "KTR2814-based Quad Port 64Gb Fibre Channel to PCIe Adapter"},
    {kKtr2089, kChipZolt, kExpress | k64Gb,
     "KTR2854-based 64/32G Fibre Channel to PCIe Controller with Quillane"},
    {kKtr2181, kChipZolt, kExpress | k64Gb},
    {kKtr2189, kChipZolt, kExpress | k64Gb},
    {kKtr2281, kChipZolt, kExpress | k64Gb,
     "KTR2812-based 64/32G Fibre Channel to PCIe Controller"},
    {kKtr2289, kChipZolt, kExpress | k64Gb,
     "KTR2852-based Dual Port 64Gb Fibre Channel to PCIe Adapter"},
    {kKtr2381, kChipZolt, kExpress | k64Gb},
    {kKtr2389, kChipZolt, kExpress | k64Gb},
    {kKtr2881, kChipZolt, kExpress | k64Gb,
     "WQ2874-based Quad Port 64Gb Fibre Channel to PCIe Adapter"},
    {kKtr2981, kChipZolt, kExpress, kQuad32GbText},
    {kKtr2989, kChipZolt, kExpress, kQuad32GbText},
};

const Chip& ChipOf(uint16_t device_id) {
  static constexpr Chip kUnlisted{0, kChip2532};
  const Chip* chip = FindFirst(kChips, [&](const Chip& row) { return row.device_id == device_id; });
  return chip ? *chip : kUnlisted;
}

bool Has(const DeviceRecord& port, Trait trait) {
  return (ChipOf(port.device_id()).traits & trait) != 0;
}

bool IsBetween(uint16_t device_id, ChipType first, ChipType last) {
  const ChipType type = ChipTypeOf(device_id);
  return type >= first && type <= last;
}

// The place of the port's chip type among `types`, from 1; 0 when it is none of them.
int PlaceAmong(const DeviceRecord& port, std::initializer_list<ChipType> types) {
  const auto found = std::find(types.begin(), types.end(), port.chip_type());
  return found == types.end() ? 0 : static_cast<int>(found - types.begin()) + 1;
}

}  // namespace

ChipType ChipTypeOf(uint16_t device_id) { return ChipOf(device_id).type; }
ChipType CoreGetKTRType(const DeviceRecord& port) { return port.chip_type(); }

ChipGeneration Get4GbAnd8GbKTRType(const DeviceRecord& port) {
  switch (port.chip_type()) {
    case kChip2532:
      return isVTK8GMezzHBA(port) == 1 ? kGeneration4Gb : kGeneration8Gb;
    case kChip8432:
      return kGeneration8432;
    case kChip8001:
      return kGenerationGlennor;
    case kChip8021:
      return kGenerationR7N;
    case kChip8031:
      return kGenerationKesraCna;
    case kChip2031:
      return kGeneration16Gb;
    case kChipFenno:
      return kGenerationFenno;
    case kChipPavon:
      return kGenerationPavon;
    case kChipZolt:
      return kGenerationZolt;
    default:
      return static_cast<ChipGeneration>(CoreGetKTR4GbType(port));
  }
}

int CoreGetKTR4GbType(const DeviceRecord& port) {
  if (IsBetween(port.device_id(), kChip2422, kChip2432)) return kGeneration4Gb;
  return IsBetween(port.device_id(), kChip5422, kChip5432) ? kGeneration4GbLumaspan : 0;
}

int GetSpecificKTR4GbType(const DeviceRecord& port) {
  return PlaceAmong(port, {kChip2422, kChip5422, kChip2432, kChip5432, kChip8432});
}

int FindWhichKTR2GType(const DeviceRecord& port) {
  if (IsBetween(port.device_id(), kChip2300, kChip2312)) return 1;
  return PlaceAmong(port, {kChip2200, kChip2300, kChip6312, kChip2322, kChip6322}) - 1;
}

int CoreGetKTR80xxType(const DeviceRecord& port) {
  return IsBetween(port.device_id(), kChip8000, kChip8033) ? port.chip_type() - kChip8000 + 1 : 0;
}

int isLumaspanAdapter(const DeviceRecord& port) {
  if (IsBetween(port.device_id(), kChip6312, kChip6322)) return kLumaspan2Gb;
  return IsBetween(port.device_id(), kChip5422, kChip5432) ? kLumaspan4Gb : 0;
}

bool IsR7NDeviceId(uint16_t device_id) { return IsBetween(device_id, kChip8020, kChip8023); }
bool IsKesraDeviceId(uint16_t device_id) { return IsBetween(device_id, kChip8030, kChip2031); }

bool CoreGetKTR8GbType(const DeviceRecord& port) { return Has(port, k8Gb); }
bool CoreGetKTR16GbType(const DeviceRecord& port) { return port.chip_type() == kChip2031; }
bool CoreGetKTR32GbType(const DeviceRecord& port) { return Has(port, k32Gb); }
bool CoreGetKTR64GbType(const DeviceRecord& port) { return Has(port, k64Gb); }
bool CoreIsR7N(const DeviceRecord& port) { return port.chip_type() == kChip8021; }
bool CoreIsKesra(const DeviceRecord& port) { return PlaceAmong(port, {kChip8031, kChip2031}) != 0; }
bool CoreIsPavon(const DeviceRecord& port) { return port.chip_type() == kChipPavon; }
bool CoreIsDunmo(const DeviceRecord& port) { return CoreIsPavon(port); }
bool CoreIsBrantle(const DeviceRecord& port) { return Has(port, kBrantle); }
bool CoreIsFenno(const DeviceRecord& port) { return port.chip_type() == kChipFenno; }
bool CoreIsZolt(const DeviceRecord& port) { return port.chip_type() == kChipZolt; }
bool isR7NHBA(const DeviceRecord& port) { return IsR7NDeviceId(port.device_id()); }
bool isKesraHBA(const DeviceRecord& port) { return IsKesraDeviceId(port.device_id()); }
bool isKesraCNA(const DeviceRecord& port) { return isKesraHBA(port) && !CoreGetKTR16GbType(port); }
bool isPavonHBA(const DeviceRecord& port) { return CoreIsPavon(port); }
bool isGlennorHBA(const DeviceRecord& port) {
  return PlaceAmong(port, {kChip8000, kChip8001}) != 0;
}
bool isFCoECNA(const DeviceRecord& port) { return Has(port, kFcoe); }
bool isKTR2431(const DeviceRecord& port) { return port.device_id() == kKtr2431; }
bool isOpenPowerPCBrantle(const DeviceRecord& port) { return port.device_id() == kKtr2061; }
bool isZoltHBA(const DeviceRecord& port) { return CoreIsZolt(port); }
bool isPCIExpressHBA(const DeviceRecord& port) { return Has(port, kExpress); }
bool isAdapterLRType(const DeviceRecord& port) { return port.chip_type() > kChip2031; }

bool CoreGetCNAType(const DeviceRecord& port) {
  // One OEM builds its converged boards around the 4 Gb chip.
  constexpr uint16_t kConvergedOem = 0x1137;
  return Has(port, kConverged) || (port.device_id() == kKtr2432 && port.ssvid() == kConvergedOem);
}

bool CoreGetKTR16GbPormikType(const DeviceRecord& port) {
  constexpr uint32_t kPormikSubsystem = 0x0240;
  const auto value = [&](uint32_t variable) {
    return CurrentNvramVariable(port, variable).value_or(0);
  };
  return port.device_id() == kKtr2031 &&
         value(zdm::variable::kSubsystemDeviceId) == kPormikSubsystem &&
         value(zdm::variable::kSubsystemVendorId) == kVendor;
}

bool isCNAWithLROptionEnable(const DeviceRecord& port) {
  return port.chip_type() >= kChip2031 || PlaceAmong(port, {kChip2532, kChip8001, kChip8031}) != 0;
}

bool is1MBOptionROMUpdateSupport(const DeviceRecord& port) {
  return PlaceAmong(port, {kChip2200, kChip2300, kChip2310, kChip2312, kChip6312}) == 0;
}

bool is1MBOptionROMUpdateSupport(std::string_view model) {
  constexpr size_t kSignificant = 5;
  constexpr std::string_view kModels[] = {"2322", "2322S", "2422", "2432", "6322", "5422", "5432"};
  return AnyOf(kModels, [&](std::string_view name) {
    return SameWord(model.substr(0, kSignificant), name);
  });
}

std::string GetKTRModelName(uint16_t device_id) {
  const char* description = ChipOf(device_id).description;
  return description ? description : Format("KTR%04x PCI Express Adapter", device_id);
}

std::string GetHardwareType(const DeviceRecord& port) { return Format("%04x", port.device_id()); }

std::string GetAdapterType(const DeviceRecord& port) {
  return isOrvyTirvalaneHBA(port) ? "2322S" : Format("%x", port.device_id());
}

}  // namespace kavu
