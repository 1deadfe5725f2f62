#include "flash/multiboot/combine.h"

#include "flash/image/boot_chain.h"
#include "flash/image/flash_layout_table.h"
#include "flash/image/pci_functions.h"
#include "flash/update_status.h"
#include "frame/log.h"
#include "inventory/record_list.h"
#include "tables/block_fitters.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;

enum CombineFailure : int {
  kFcBoardConfigFailed = 210,
  kFcSoftRomFailed = 211,
  kPcieSerdesFailed = 212,
  kPepBoardConfigFailed = 216,
  kPreloadAreaFailed = 218,
  kRiscFirmwareFailed = 224,
  kSoftRomFailed = 225,
  kTrunkingFirmwareFailed = 226,
  kMpiFirmwareFailed = 227,
  kPepFirmwareFailed = 228,
  kFcBootCodeFailed = 229,
  kSignatureFailed = 230,
  kMiniDumpFailed = 231,
  kResetSequenceFailed = 232,
  kIscsiBootCodeFailed = 233,
  kMpiConfigFailed = 234,
  kFirmwareFailed = 235,
  kFcoeBootCodeFailed = 236,
  kEdcFirmwareFailed = 237,
  kNicMpiFirmwareFailed = 238,
  kNicComponentFailed = 239,
};

// The boot code of functions 4 to 7 of an R7N adapter.
constexpr uint32_t kIscsiFunction4BootCode = 0x7C;
constexpr uint32_t kIscsiFunction5BootCode = 0x7D;
constexpr uint32_t kFcoeFunction6BootCode = 0x7E;
constexpr uint32_t kFcoeFunction7BootCode = 0x7F;

// What is done to a component once it has been copied.
struct Writer {
  const char* name;
  int (*fit_chain)(ByteWriter, uint16_t ssvid, uint16_t device_id,
                   std::string_view model) = nullptr;
  bool needs_locator = false;
  int (*fit_block)(ByteWriter, SubsystemIds) = nullptr;
};

constexpr Writer kCopy = {"UpdateGenericImageRegion"};
constexpr Writer kNicBoot = {.name = "UpdateNICBootCode", .needs_locator = true};
constexpr Writer kR7NNicBoot = {.name = "UpdateR7NNICBootCode", .needs_locator = true};
constexpr Writer kFcoeBoot = {"UpdateFCoEBootCode", UpdateAllPciHeaders, true};
constexpr Writer kR7NFcoeBoot = {"UpdateR7NFCoEBootCode", UpdateAllPciHeaders, true};
constexpr Writer kR7NIscsiBoot = {"UpdateR7NiSCSIBootCode", UpdateiSCSIPciHeaders, true};
constexpr Writer kCnaFcoeBoot = {"UpdateCNAFCoEBootCode", UpdateAllPciHeaders};
constexpr Writer kCnaIscsiBoot = {"UpdateCNAiSCSIBootCode", UpdateiSCSIPciHeaders};
constexpr Writer kPreloadArea = {.name = "UpdateFWAPreloadImageRegion",
                                 .fit_block = UpdateFWAPreloadBuffer};
constexpr Writer kFcBoard = {.name = "UpdateFCBoardCfgImageRegion", .fit_block = UpdateFBCBuffer};
constexpr Writer kPepBoard = {.name = "UpdatePEPBoardCfgImageRegion",
                              .fit_block = UpdatePEPBrdCfgBuffer};

constexpr uint16_t kOwnFunction = 0;

struct CombineRule {
  uint32_t region;
  CombineFailure failure;
  const Writer& writer = kCopy;
  uint16_t device_id = kOwnFunction;  // of the PCI function that a boot code is fitted to
};

constexpr CombineRule kGlennorRules[] = {
    {kRiscFirmware, kFirmwareFailed},
    {kBootCode, kFcoeBootCodeFailed, kFcoeBoot, kFirstCnaFcoeFunction},
    {kNicBootCode, kNicComponentFailed, kNicBoot},
    {kNicMpiFirmware, kNicMpiFirmwareFailed},
    {kMpiConfig, kMpiConfigFailed},
    {kEdcFirmware, kEdcFirmwareFailed},
};

constexpr CombineRule kR7NRules[] = {
    {kBootCode, kFcoeBootCodeFailed, kR7NFcoeBoot, kR7NFcoeFunction},
    {kNicBootCode, kNicComponentFailed, kR7NNicBoot},
    {kIscsiBootCode, kIscsiBootCodeFailed, kR7NIscsiBoot, kR7NIscsiFunction},
    {kCrbInit, kNicComponentFailed},
    {kBoardConfig, kNicComponentFailed},
    {kBootLoader, kNicComponentFailed},
    {kPegTune, kNicComponentFailed},
    {kR7nB0Firmware, kFirmwareFailed},
    {kNicFirmware, kFirmwareFailed},
    {kNicFunction0BootCode, kFcoeBootCodeFailed, kR7NNicBoot},
    {kNicFunction1BootCode, kFcoeBootCodeFailed, kR7NNicBoot},
    {kNicFunction2BootCode, kFcoeBootCodeFailed},
    {kNicFunction3BootCode, kFcoeBootCodeFailed},
    {kIscsiFunction4BootCode, kFcoeBootCodeFailed, kR7NIscsiBoot, kR7NIscsiFunction},
    {kIscsiFunction5BootCode, kFcoeBootCodeFailed, kR7NIscsiBoot, kR7NIscsiFunction},
    {kFcoeFunction6BootCode, kFcoeBootCodeFailed, kR7NFcoeBoot, kR7NFcoeFunction},
    {kFcoeFunction7BootCode, kFcoeBootCodeFailed, kR7NFcoeBoot, kR7NFcoeFunction},
};

constexpr CombineRule kKesraRules[] = {
    {kRiscFirmware, kFirmwareFailed},
    {kBootCode, kFcoeBootCodeFailed, kCnaFcoeBoot, kKesraFcFunction},
    {kNicBootCode, kNicComponentFailed},
    {kIscsiBootCode, kIscsiBootCodeFailed, kCnaIscsiBoot, kKesraIscsiFunction},
    {kCrbInit, kNicComponentFailed},
    {kBootLoader, kNicComponentFailed},
    {kPegTune, kNicComponentFailed},
    {kNicFirmware, kFirmwareFailed},
    {kFcoeBootCode, kFcoeBootCodeFailed, kCnaFcoeBoot, kKesraFcoeFunction},
    {kFcoeFirmware, kFirmwareFailed},
};

constexpr CombineRule kPavonRules[] = {
    {kNicBootCode, kNicComponentFailed},
    {kIscsiBootCode, kIscsiBootCodeFailed, kCnaIscsiBoot, kPavonIscsiFunction},
    {kCrbInit, kNicComponentFailed},
    {kBootLoader, kNicComponentFailed},
    {kPegTune, kNicComponentFailed},
    {kNicFirmware, kFirmwareFailed},
    {kFcoeBootCode, kFcoeBootCodeFailed, kCnaFcoeBoot, kPavonFcoeFunction},
    {kMiniDumpTemplates, kMiniDumpFailed},
    {kFcoeFirmware, kFirmwareFailed},
    {kResetSequence, kResetSequenceFailed},
};

constexpr CombineRule kFennoRules[] = {
    {kRiscFirmware, kRiscFirmwareFailed},
    {kBootCode, kFcBootCodeFailed, kCnaFcoeBoot},
    {kTrunkingPepFirmware, kTrunkingFirmwareFailed},
    {kSignature, kSignatureFailed},
    {kPepFirmware, kPepFirmwareFailed},
    {kPepSoftRom, kSoftRomFailed},
    {kMpiFirmware, kMpiFirmwareFailed},
    {kExtendedMpiFirmware, kMpiFirmwareFailed},
};

constexpr CombineRule kZoltRules[] = {
    {kRiscFirmware, kRiscFirmwareFailed},
    {kBootCode, kFcBootCodeFailed, kCnaFcoeBoot},
    {kBootCodeExpansion, kFcBootCodeFailed, kCnaFcoeBoot},
    {kFirmwarePreload, kPreloadAreaFailed, kPreloadArea},
    {kSignature, kSignatureFailed},
    {kFcBoardConfig, kFcBoardConfigFailed, kFcBoard},
    {kPepBoardConfig, kPepBoardConfigFailed, kPepBoard},
    {kPepFirmware, kPepFirmwareFailed},
    {kPepSoftRom, kPepFirmwareFailed},
    {kMpiFirmware, kMpiFirmwareFailed},
    {kExtendedMpiFirmware, kMpiFirmwareFailed},
    {kMpiSoftRom, kSoftRomFailed},
    {kPcieSerdes, kPcieSerdesFailed},
    {kFcSoftRom, kFcSoftRomFailed},
};

bool Fit(const CombineRule& rule, ByteWriter copy, const SubSystemInfo& adapter) {
  const Writer& writer = rule.writer;
  const uint16_t function = rule.device_id == kOwnFunction ? adapter.fc_device_id : rule.device_id;
  if (writer.fit_chain && writer.fit_chain(copy, adapter.ssvid, function, adapter.model) != 0) {
    Trace(
        "%s: %s failed!", writer.name,
        writer.fit_chain == UpdateAllPciHeaders ? "UpdateAllPciHeaders" : "UpdateiSCSIPciHeaders");
    return false;
  }
  if (writer.needs_locator && !HasLocatorAfterChain(copy)) {
    Trace("%s: Unable to validate FLTDS.", writer.name);
    return false;
  }
  if (!writer.fit_block) return true;
  const bool fitted = writer.fit_block(copy, {adapter.ssvid, adapter.ssdid}) == 0;
  Trace("%s: %s", writer.name, fitted ? "Return OK" : "failed!");
  return fitted;
}

}  // namespace

struct Combiner {
  const char* generation;  // as it stands in the names of the traces
  std::span<const CombineRule> rules;
};

constexpr Combiner kGlennorCombiner = {"", kGlennorRules};
constexpr Combiner kR7NCombiner = {"R7N", kR7NRules};
constexpr Combiner kKesraCombiner = {"Kesra", kKesraRules};
constexpr Combiner kPavonCombiner = {"Pavon", kPavonRules};
constexpr Combiner kFennoCombiner = {"Fenno", kFennoRules};
constexpr Combiner kZoltCombiner = {"Zolt", kZoltRules};

int CombineImageComponentsInBuffer(const Combiner& combiner, ByteWriter update, ByteView image,
                                   std::span<const ILTRegionEntry> entries, uint16_t card_type,
                                   const SubSystemInfo& adapter) {
  const char* const name = combiner.generation;
  for (const ILTRegionEntry& entry : entries) {
    Trace("Combine%sImage: Region=0x%x DeviceId=0x%x ChipRev=0x%x CardType=0x%x", name,
          entry.region, adapter.fc_device_id, adapter.chip_revision, entry.card_types);
    const CombineRule* rule = FindFirst(
        combiner.rules, [&](const CombineRule& row) { return row.region == entry.region; });
    if (!rule) {
      Trace("Combine%sImage: Unrecognized Image Type...", name);
      continue;
    }
    const std::optional<ByteView> component = LocateComponent(image, entry);
    if (!component || !update.Put(entry.offset, *component) ||
        !Fit(*rule, update.Clip(entry.offset, entry.size), adapter)) {
      Trace("Combine%sImageComponentsInBuffer: failed with %d", name, rule->failure);
      return rule->failure;
    }
  }
  if (!UdpateTimeStamp(update, image)) return kCombineFailed;
  Trace("Combine%sImageComponentsInBuffer: combined/updated %zu images for cardtype %d", name,
        entries.size(), card_type);
  return kOk;
}

}  // namespace kavu
