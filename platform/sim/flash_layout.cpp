// Which regions each family of chips has.
#include "sim/flash.h"
#include "zdm/pci_ids.h"
#include "zdm/regions.h"

namespace sim {
namespace {

using namespace zdm::region;
using Layout = std::vector<zdm::RegionEntry>;

constexpr uint32_t kKiB = 1024;
constexpr uint32_t kMiB = 1024 * kKiB;
constexpr uint32_t kSector = 64 * kKiB;
constexpr uint32_t kPortData = 512;  // NVRAM, and the VPD of a Fibre Channel port

struct Pair {
  uint32_t primary;
  uint32_t secondary;
};

constexpr Pair kZoltPairs[] = {
    {kSignature, kSignatureSecondary},
    {kBootCode, kBootCodeSecondary},
    {kBootCodeExpansion, kBootCodeExpansionSecondary},
    {kRiscFirmware, kRiscFirmwareSecondary},
    {kPepSoftRom, kPepSoftRomSecondary},
    {kPepFirmware, kPepFirmwareSecondary},
    {kPepBoardConfig, kPepBoardConfigSecondary},
    {kFirmwarePreload, kFirmwarePreloadSecondary},
    {kMpiSoftRom, kMpiSoftRomSecondary},
    {kMpiFirmware, kMpiFirmwareSecondary},
    {kPcieSerdes, kPcieSerdesSecondary},
    {kFcSoftRom, kFcSoftRomSecondary},
    {kFcBoardConfig, kFcBoardConfigSecondary},
    {kMemoBlock, kMemoBlockSecondary},
    {kImageStatus, kImageStatusSecondary},
    {kAuxImageStatus, kAuxImageStatusSecondary},
    {kNvmeParameters, kNvmeParametersSecondary},
    {kVpd0, kVpd0Secondary},
    {kVpd1, kVpd1Secondary},
    {kVpd2, kVpd2Secondary},
    {kVpd3, kVpd3Secondary},
    {kNvram0, kNvram0Secondary},
    {kNvram1, kNvram1Secondary},
    {kNvram2, kNvram2Secondary},
    {kNvram3, kNvram3Secondary},
};

constexpr Pair kFennoPairs[] = {
    {kSignature, kSignatureSecondary},
    {kBootCode, kBootCodeSecondary},
    {kRiscFirmware, kRiscFirmwareSecondary},
    {kExtendedMpiFirmware, kExtendedMpiFirmwareSecondary},
    {kTrunkingPepFirmware, kTrunkingPepFirmwareSecondary},
    {kImageStatus, kImageStatusSecondary},
    {kVpd0, kVpd0Set2},
    {kVpd1, kVpd1Set2},
    {kVpd2, kVpd2Set2},
    {kVpd3, kVpd3Set2},
};

void Add(Layout& layout, uint32_t size, std::initializer_list<uint32_t> regions) {
  for (const uint32_t region : regions) layout.push_back({region, size});
}

// The 2322 and the 4 and 8 Gb/s chips.
Layout ClassicLayout(const Chip& chip) {
  Layout layout;
  Add(layout, 256 * kKiB, {kBootCode, kRiscFirmware});
  Add(layout, chip.family == Family::k8G ? 2 * kMiB : kMiB, {kWholeFlash});
  if (chip.family == Family::k2G) return layout;
  Add(layout, kPortData, {kVpd0, kNvram0, kVpd1, kNvram1});
  if (chip.family != Family::k8G) return layout;
  Add(layout, kPortData, {kGlobalNvram});
  Add(layout, 4 * kKiB, {kFirmwarePreload, kSerdes});
  Add(layout, 256 * kKiB, {kFirmwareExpansion});
  return layout;
}

Layout GlennorLayout() {
  Layout layout;
  Add(layout, 256 * kKiB, {kNicBootCode, kBootCode, kRiscFirmware, kNicMpiFirmware, kEdcFirmware});
  Add(layout, 8 * kKiB, {kMpiConfig});
  Add(layout, kPortData, {kVpd0, kNvram0, kVpd1, kNvram1, kNicVpd0, kNicVpd1});
  Add(layout, 4 * kKiB, {kFirmwarePreload, kSerdes});
  Add(layout, 4 * kMiB, {kWholeFlash});
  return layout;
}

// R7N, Kesra and Pavon.
Layout ConvergedLayout(Family family) {
  Layout layout;
  Add(layout, 256 * kKiB, {kNicBootCode, kIscsiBootCode});
  Add(layout, 16 * kKiB, {kCrbInit});
  Add(layout, 128 * kKiB, {kBootLoader, kPegTune});
  Add(layout, kMiB, {kNicFirmware});
  Add(layout, kKiB, {kAdapterVpd, kDcbx0, kDcbx1});
  Add(layout, kSector, {kUserInfo, kDefaultConfig, kActiveConfig});
  Add(layout, family == Family::kR7n ? 4 * kKiB : 20 * kKiB, {kBoardConfig});
  Add(layout, 8 * kKiB, {kIscsiFactoryDefaults});
  Add(layout, kSector, {kIscsiDefaultsCopy});
  Add(layout, 4 * kKiB, {kIscsiParameters});
  Add(layout, kPortData, {kNvram0, kNvram1});
  if (family != Family::kPavon) Add(layout, 256 * kKiB, {kBootCode});
  if (family != Family::kPavon) Add(layout, 4 * kKiB, {kFlashLayout});
  if (family == Family::kR7n) {
    Add(layout, kMiB, {kR7nB0Firmware});
    Add(layout, kSector, {kIscsiDriverUse});
    return layout;
  }
  Add(layout, 256 * kKiB, {kFcoeBootCode});
  Add(layout, 512 * kKiB, {kFcoeFirmware});
  Add(layout, kKiB, {kDcbx2, kDcbx3});
  Add(layout, kPortData, {kFcoeNvram0, kFcoeNvram1});
  Add(layout, kSector, {kKesraBoardConfig});
  Add(layout, 192 * kKiB, {kFirmwarePreload});
  Add(layout, 12 * kKiB, {kFcBoardConfig});
  Add(layout, kSector, {kNvmeBootParameters});
  Add(layout, 512 * kKiB, {kRiscFirmware});
  if (family == Family::kPavon) {
    Add(layout, kSector, {kResetSequence, kMiniDumpTemplates, kMemoBlock});
    return layout;
  }
  Add(layout, kPortData, {kVpd0, kVpd1});
  Add(layout, kSector, {kKesraMemoBlock, kFeatureConfig, kJumpTable, kSoftRom, kMiniDumpTemplates});
  Add(layout, kSector, {kResetSequence});
  Add(layout, 256 * kKiB, {kMpiFirmware});
  return layout;
}

// Fenno and Zolt.
Layout DualImageLayout(Family family) {
  Layout layout;
  Add(layout, 4 * kKiB, {kFlashLayout});
  Add(layout, 256 * kKiB, {kBootCode, kMpiFirmware});
  Add(layout, 512 * kKiB, {kRiscFirmware});
  Add(layout, 128 * kKiB, {kFirmwarePreload, kFcBoardConfig, kPepFirmware});
  Add(layout, kSector, {kSignature, kPepSoftRom, kPepBoardConfig, kMemoBlock, kImageStatus});
  Add(layout, kPortData, {kVpd0, kNvram0, kVpd1, kNvram1, kVpd2, kNvram2, kVpd3, kNvram3});
  std::span<const Pair> pairs = kFennoPairs;
  if (family == Family::kFenno) {
    Add(layout, 256 * kKiB, {kExtendedMpiFirmware});
    Add(layout, kSector, {kTrunkingPepFirmware, kFennoJumpTable, kNvmeBootParameters});
  } else {
    pairs = kZoltPairs;
    Add(layout, 256 * kKiB, {kBootCodeExpansion});
    Add(layout, kSector,
        {kMpiSoftRom, kPcieSerdes, kFcSoftRom, kJumpTable, kAuxImageStatus, kNvmeParameters});
    Add(layout, kPortData, {kDefaultNvram0, kDefaultNvram1, kDefaultNvram2, kDefaultNvram3});
  }
  for (const auto& [primary, secondary] : pairs) {
    Add(layout, std::ranges::find(layout, primary, &zdm::RegionEntry::code)->size, {secondary});
  }
  return layout;
}

bool HasOneRom(const Chip& chip) {
  return chip.family == Family::k2G && chip.device_id != zdm::pci::kKtr2322;
}

Layout FamilyLayout(const Chip& chip) {
  if (HasOneRom(chip)) return {{kWholeFlash, 256 * kKiB}};
  if (chip.family < Family::kGlennor) return ClassicLayout(chip);
  if (chip.family == Family::kGlennor) return GlennorLayout();
  if (chip.family < Family::kFenno) return ConvergedLayout(chip.family);
  return DualImageLayout(chip.family);
}

}  // namespace

Layout FlashLayout(const Card& card) {
  const Value flash = card.spec["flash"];
  Layout layout = flash["standard_regions"].Flag(true) ? FamilyLayout(card.chip) : Layout();
  for (const std::string& key : flash["regions"].Keys()) {
    const Value region = flash["regions"][key];
    const std::optional<uint64_t> code = ParseNumber(key);
    if (!code) region.Reject("expected a region code as the key");
    auto entry = std::ranges::find(layout, *code, &zdm::RegionEntry::code);
    if (entry == layout.end())
      entry = layout.insert(entry, {static_cast<uint32_t>(*code), kSector});
    region["size"].Override(entry->size);
    if (!region) layout.erase(entry);
  }
  return layout;
}

uint32_t PrimaryCopy(uint32_t region) {
  for (const auto pairs : {std::span<const Pair>(kZoltPairs), std::span<const Pair>(kFennoPairs)}) {
    const auto pair = std::ranges::find(pairs, region, &Pair::secondary);
    if (pair != pairs.end()) return pair->primary;
  }
  return region;
}

uint32_t SecondaryCopy(const Card& card, uint32_t region) {
  std::span<const Pair> pairs;
  if (card.chip.family == Family::kFenno) pairs = kFennoPairs;
  if (card.chip.family == Family::kZolt) pairs = kZoltPairs;
  const auto pair = std::ranges::find(pairs, region, &Pair::primary);
  return pair == pairs.end() ? region : pair->secondary;
}

std::vector<Window> FlashWindows(const Card& card) {
  const Family family = card.chip.family;
  if (family > Family::kGlennor) return {};
  if (HasOneRom(card.chip)) return {{kBootCode, 0}};
  return {{kBootCode, family == Family::kGlennor ? 2 * kMiB : 0},
          {kRiscFirmware, 512 * kKiB},
          {kFirmwareExpansion, 768 * kKiB},
          {kBootCodeAndFirmware, 0}};
}

}  // namespace sim
