#include "adapter/region_copies.h"

#include <algorithm>
#include <span>

#include "adapter/nvram_write.h"
#include "adapter/region_restore.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;

using Flag = uint8_t ActiveRegionsRecord::*;
constexpr Flag kByImageSet = &ActiveRegionsRecord::ActiveGlobalRegions;
constexpr Flag kByBoardConfig = &ActiveRegionsRecord::ActiveBoardConfig;
constexpr Flag kByVpdNvram = &ActiveRegionsRecord::ActiveVpdNvram;
constexpr Flag kByNpiv01 = &ActiveRegionsRecord::ActiveNpivConfig01;
constexpr Flag kByNpiv23 = &ActiveRegionsRecord::ActiveNpivConfig23;
constexpr Flag kByNvme = &ActiveRegionsRecord::ActiveNVMeParameters;

// The two copies of a region, and the flag that chooses between them.
struct RegionPair {
  uint32_t primary;
  uint32_t secondary;
  Flag flag = kByImageSet;
};

constexpr RegionPair kPairs[] = {
    {kRiscFirmware, kRiscFirmwareSecondary},
    {kBootCode, kBootCodeSecondary},
    {kBootCodeExpansion, kBootCodeExpansionSecondary},
    {kFirmwarePreload, kFirmwarePreloadSecondary},
    {kTrunkingPepFirmware, kTrunkingPepFirmwareSecondary},
    {kImageStatus, kImageStatusSecondary},
    {kAuxImageStatus, kAuxImageStatusSecondary},
    {kSignature, kSignatureSecondary},
    {kPepBoardConfig, kPepBoardConfigSecondary},
    {kPepFirmware, kPepFirmwareSecondary},
    {kPepSoftRom, kPepSoftRomSecondary},
    {kMpiFirmware, kMpiFirmwareSecondary},
    {kMemoBlock, kMemoBlockSecondary},
    {kMpiSoftRom, kMpiSoftRomSecondary},
    {kPcieSerdes, kPcieSerdesSecondary},
    {kFcSoftRom, kFcSoftRomSecondary},
    {kFcBoardConfig, kFcBoardConfigSecondary, kByBoardConfig},
    {kVpd0, kVpd0Secondary, kByVpdNvram},
    {kVpd1, kVpd1Secondary, kByVpdNvram},
    {kVpd2, kVpd2Secondary, kByVpdNvram},
    {kVpd3, kVpd3Secondary, kByVpdNvram},
    {kNvram0, kNvram0Secondary, kByVpdNvram},
    {kNvram1, kNvram1Secondary, kByVpdNvram},
    {kNvram2, kNvram2Secondary, kByVpdNvram},
    {kNvram3, kNvram3Secondary, kByVpdNvram},
    {kNpivConfig0, kNpivConfig0Secondary, kByNpiv01},
    {kNpivConfig1, kNpivConfig1Secondary, kByNpiv01},
    {kVpd0Set2, kVpd0Set2Secondary, kByNpiv01},
    {kVpd1Set2, kVpd1Set2Secondary, kByNpiv01},
    {kVpd2Set2, kVpd2Set2Secondary, kByNpiv01},
    {kVpd3Set2, kVpd3Set2Secondary, kByNpiv01},
    {kNvram0Set2, kNvram0Set2Secondary, kByNpiv01},
    {kNvram1Set2, kNvram1Set2Secondary, kByNpiv01},
    {kNvram2Set2, kNvram2Set2Secondary, kByNpiv01},
    {kNvram3Set2, kNvram3Set2Secondary, kByNpiv01},
    {kNpivConfig2, kNpivConfig2Secondary, kByNpiv23},
    {kNpivConfig3, kNpivConfig3Secondary, kByNpiv23},
    {kNvmeParameters, kNvmeParametersSecondary, kByNvme},
};

// The active-copy mapping knows every code of the pairs but these.
constexpr uint32_t kWithoutActiveCopy[] = {kTrunkingPepFirmware, kTrunkingPepFirmwareSecondary,
                                           kSignature, kSignatureSecondary,
                                           kPepBoardConfigSecondary};
// On Fenno these codes give the primary copy, whatever the flags say.
constexpr uint32_t kPinnedOnFenno[] = {kFirmwarePreload,
                                       kFirmwarePreloadSecondary,
                                       kPepSoftRom,
                                       kPepSoftRomSecondary,
                                       kMemoBlock,
                                       kMemoBlockSecondary,
                                       kFcBoardConfig,
                                       kMpiFirmware,
                                       kVpd0,
                                       kVpd1,
                                       kVpd2,
                                       kVpd3};

constexpr uint32_t kWithAlternate[] = {kRiscFirmware,
                                       kBootCode,
                                       kBootCodeExpansion,
                                       kFirmwarePreload,
                                       kSignature,
                                       kFcBoardConfig,
                                       kPepBoardConfig,
                                       kPepFirmware,
                                       kPepSoftRom,
                                       kMpiFirmware,
                                       kMpiSoftRom,
                                       kPcieSerdes,
                                       kFcSoftRom,
                                       kImageStatus,
                                       kImageStatusSecondary,
                                       kAuxImageStatus,
                                       kAuxImageStatusSecondary,
                                       kMemoBlock,
                                       kMemoBlockSecondary,
                                       kNvmeParameters,
                                       kNvmeParametersSecondary};

constexpr uint32_t kInImageSet[] = {
    kRiscFirmware,  kBootCode,       kBootCodeExpansion, kFirmwarePreload, kSignature,
    kFcBoardConfig, kPepBoardConfig, kPepFirmware,       kPepSoftRom,      kMpiFirmware,
    kMpiSoftRom,    kPcieSerdes,     kFcSoftRom};

constexpr uint32_t kInFennoImageSet[] = {kRiscFirmware, kBootCode,    kTrunkingPepFirmware,
                                         kSignature,    kPepFirmware, kMpiFirmware};

bool Lists(std::span<const uint32_t> codes, uint32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A region with one copy is paired with itself.
RegionPair PairOf(uint32_t code) {
  for (const RegionPair& pair : kPairs) {
    if (pair.primary == code || pair.secondary == code) return pair;
  }
  return {code, code};
}

RegionPair ActivePairOf(uint32_t code) {
  if (Lists(kWithoutActiveCopy, code)) return {code, code};
  // Either copy of the expansion stands for the boot code itself.
  const RegionPair pair = PairOf(code);
  return pair.primary == kBootCodeExpansion ? PairOf(kBootCode) : pair;
}

uint32_t CopyInSet(std::span<const uint32_t> members, uint32_t code, int set) {
  return set == zdm::kSecondaryActive && Lists(members, code) ? PairOf(code).secondary : code;
}

}  // namespace

uint32_t ActiveCopyOf(uint32_t region, ChipType chip, const ActiveRegionsRecord& active) {
  if (chip < kChipFenno) return region;
  const RegionPair pair = ActivePairOf(region);
  const bool pinned = chip == kChipFenno && Lists(kPinnedOnFenno, region);
  return pinned || active.*pair.flag == zdm::kPrimaryActive ? pair.primary : pair.secondary;
}

std::optional<uint32_t> ReadActiveCopy(const DeviceRecord& port, uint32_t region) {
  const ChipType chip = CoreGetKTRType(port);
  const RegionPair pair = ActivePairOf(region);
  if (chip < kChipFenno || pair.primary == pair.secondary) return region;
  ActiveRegionsRecord active{};
  if (CoreGetActiveRegions(port, active) != 0) return std::nullopt;
  return ActiveCopyOf(region, chip, active);
}

uint32_t CoreGetActiveRegion(const DeviceRecord& port, uint32_t region) {
  // With every flag cleared, each pair resolves to its secondary code.
  return ReadActiveCopy(port, region).value_or(ActiveCopyOf(region, CoreGetKTRType(port), {}));
}

uint32_t CoreGetAlternateRegion(uint32_t region, const ActiveRegionsRecord& active) {
  if (!Lists(kWithAlternate, region)) return region;
  const RegionPair pair = PairOf(region);
  // Of the secondary codes, only this one is exchanged when its own copy is the active one.
  const uint8_t exchanged_at =
      region == kNvmeParametersSecondary ? zdm::kSecondaryActive : zdm::kPrimaryActive;
  if (active.*pair.flag != exchanged_at) return region;
  return region == pair.primary ? pair.secondary : pair.primary;
}

uint32_t GetActiveRegionNumber(uint32_t region, int set) {
  return CopyInSet(kInImageSet, region, set);
}

uint32_t GetFennoFlashImageILTRegion(uint32_t region, int set) {
  return CopyInSet(kInFennoImageSet, region, set);
}

int GetActiveRegionNumberFromHBA(const DeviceRecord& port, uint32_t region, uint32_t& active_copy) {
  active_copy = region;
  bool primary = true;
  if (GetAdapterImageStatusMask(port, zdm::kPrimaryActive, primary) != 0) return kRegionUnreadable;
  // A switch that died between its two records leaves both marked, and the newer set runs.
  ActiveRegionsRecord active{};
  if (primary && CoreGetActiveRegions(port, active) == 0) {
    primary = active.ActiveGlobalRegions == zdm::kPrimaryActive;
  }
  active_copy =
      GetActiveRegionNumber(region, primary ? zdm::kPrimaryActive : zdm::kSecondaryActive);
  return 0;
}

Held HeldAfterFailedSwitch(const DeviceRecord& port, uint32_t region, uint32_t written) {
  ActiveRegionsRecord now{};
  if (CoreGetActiveRegions(port, now) != 0) return Held::kUnknown;
  const bool switched = ActiveCopyOf(region, port.chip_type(), now) == written;
  return switched ? Held::kNewInForce : Held::kPreviousKept;
}

const char* InForceAfterFailedSwitch(const DeviceRecord& port, uint32_t region, uint32_t written) {
  return HeldText(HeldAfterFailedSwitch(port, region, written));
}

}  // namespace kavu
