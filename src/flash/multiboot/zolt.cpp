// The online update of Zolt. Everything goes into the copies that the adapter is not running, and
// the image status records make them active only after all of it has been read back.
#include <algorithm>

#include "adapter/active_regions.h"
#include "adapter/flash_status.h"
#include "adapter/image_status.h"
#include "adapter/region_copies.h"
#include "flash/active_set.h"
#include "flash/image/image_results.h"
#include "flash/image/image_validation.h"
#include "flash/multiboot/dual_set.h"
#include "flash/multiboot/generations.h"
#include "flash/multiboot/procedures.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/versions/memo_block.h"
#include "flash/versions/memo_update.h"
#include "frame/clock.h"
#include "frame/log.h"
#include "inventory/device_list.h"

namespace kavu {
namespace {

using namespace zdm::region;

constexpr size_t kSlots = 20;

// How long the adapter is left alone after each kind of write.
constexpr unsigned kSecondsAfterFirmware = 5;
constexpr unsigned kSecondsAfterRegions = 4;
constexpr unsigned kSecondsAfterSwitch = 2;
constexpr unsigned kSecondsAfterFailedRun = 2;

// The codes of one image set in the order of writing, in 20 slots. Any other set has none.
std::vector<uint32_t> InitOnlineFlashUpdateSequenceForZoltAdapter(int set) {
  std::vector<uint32_t> codes(kSlots);
  if (set == zdm::kPrimaryActive) {
    codes = {kSignature,    kBootCode,       kBootCodeExpansion, kPepSoftRom,
             kPepFirmware,  kPepBoardConfig, kFirmwarePreload,   kMpiSoftRom,
             kMpiFirmware,  kPcieSerdes,     kFcSoftRom,         kFcBoardConfig,
             kRiscFirmware, kMemoBlock,      kImageStatus,       kAuxImageStatus};
  } else if (set == zdm::kSecondaryActive) {
    codes = {kSignatureSecondary,       kBootCodeSecondary,    kBootCodeExpansionSecondary,
             kPepSoftRomSecondary,      kPepFirmwareSecondary, kPepBoardConfigSecondary,
             kFirmwarePreloadSecondary, kMpiSoftRomSecondary,  kMpiFirmwareSecondary,
             kPcieSerdesSecondary,      kFcSoftRomSecondary,   kFcBoardConfigSecondary,
             kRiscFirmwareSecondary,    kMemoBlockListedCopy,  kImageStatusSecondary,
             kAuxImageStatusSecondary};
  } else {
    Trace("InitOnlineFlashUpdateSequenceForZoltAdapter: Uninitialize!");
  }
  codes.resize(kSlots);
  return codes;
}

// An image names its components by the codes of the primary set.
std::vector<uint32_t> ImageSequence(uint16_t) {
  return InitOnlineFlashUpdateSequenceForZoltAdapter(zdm::kPrimaryActive);
}

constexpr RegionRule kRules[] = {
    {.region = kSignature,
     .progress = "Updating Adapter Signature... ",
     .failure = kSignatureNotWritten},
    {.region = kBootCode,
     .progress = "Updating Adapter FC Boot Code... ",
     .verifying = "Verifying Adadpter FC Boot Code... ",
     .failure = kBootCodeNotWritten,
     .table_behind = true,
     .carry_over = CarryOver::kBiosDefaults,
     .component = FlashComponent::kBootCode,
     .written = [](const UpdateRun& run) { PrintBootVersions(run.incoming.boot_code, "", 3); }},
    {.region = kBootCodeExpansion,
     .progress = "Updating Adapter FC Exp. Boot Code... ",
     .verifying = "Verifying Adapter Exp. FC Boot Code.... ",
     .failure = kExpansionNotWritten,
     .table_behind = true,
     .component = FlashComponent::kExpansion,
     .written =
         [](const UpdateRun& run) { PrintBootVersions(run.incoming.expansion, " Exp.", 3); }},
    {.region = kPepSoftRom,
     .progress = "Updating Adapter PEP softROM version {}... ",
     .verifying = "Verifying Adapter PEP softROM... ",
     .failure = kPepSoftRomNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kPepSoftRom},
    {.region = kPepFirmware,
     .progress = "Updating Adapter PEP Fw version {}... ",
     .verifying = "Verifying Adapter PEP FW... ",
     .failure = kPepFirmwareNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kPepFirmware,
     .change_needs_reboot = true},
    {.region = kPepBoardConfig,
     .progress = "Updating Adapter PEP Board Configs version {}... ",
     .verifying = "Verifying Adapter PEP Board Config... ",
     .failure = kPepBoardConfigNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kPepBoardConfig,
     .style = VersionStyle::kHex,
     .change_needs_reboot = true},
    {.region = kFirmwarePreload,
     .progress = "Updating Adapter Fw Preload Area version {}... ",
     .verifying = "Verifying Adapter Fw Preload Area... ",
     .failure = kPreloadAreaNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kFirmwarePreload,
     .style = VersionStyle::kPlain,
     .change_needs_reboot = true},
    {.region = kMpiSoftRom,
     .progress = "Updating Adapter MPI softROM version {}...",
     .verifying = "Verifying Adapter MPI softROM... ",
     .failure = kMpiSoftRomNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kMpiSoftRom,
     .change_trace = "MPI SoftROM version changed"},
    {.region = kMpiFirmware,
     .progress = "Updating Adapter MPI Fw version {}... ",
     .verifying = "Verifying Adapter MPI Fw... ",
     .failure = kMpiFirmwareNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kMpiFirmware,
     .change_needs_reboot = true},
    {.region = kPcieSerdes,
     .progress = "Updating Adapter PCIe Serdes version {}... ",
     .verifying = "Verifying Adapter PCIe Serdes... ",
     .failure = kPcieSerdesNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kPcieSerdes,
     .change_needs_reboot = true},
    {.region = kFcSoftRom,
     .progress = "Updating Adapter FC SoftROM ... Updating Adapter FC softROM version {}... ",
     .verifying = "Verifying Adapter FC softROM... ",
     .failure = kFcSoftRomNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .component = FlashComponent::kFcSoftRom,
     .style = VersionStyle::kPlain},
    {.region = kFcBoardConfig,
     .progress = "Updating Adapter FC Board Configs version {}... ",
     .verifying = "Verifying Adapter FC Board Config... ",
     .failure = kFcBoardConfigNotWritten,
     .revision = RevisionRule::kOwnOrAny,
     .carry_over = CarryOver::kBoardConfig,
     .component = FlashComponent::kFcBoardConfig,
     .style = VersionStyle::kHex},
    {.region = kRiscFirmware,
     .progress = "Updating Adapter FC RISC Fw version {}... ",
     .verifying = "Verifying Adapter FC RISC Firmware... ",
     .failure = kFirmwareNotWritten,
     .revision = RevisionRule::kOrEndsWalk,
     .component = FlashComponent::kRiscFirmware,
     .before =
         [](const UpdateRun& run, ByteView firmware) {
           return SendFirmwareAttributes(run, firmware, kSupportsZolt);
         },
     .written = [](const UpdateRun&) { OSSSleep(kSecondsAfterFirmware); }},
};

bool WritesBoardConfig(const UpdateRun& run) {
  return FindFirst(run.plan,
                   [](const PlannedWrite& write) { return write.rule->region == kFcBoardConfig; });
}

// The memo block and the records of the switch follow the walk. Without room for them the walk
// would write the whole idle set, and then fail.
int CheckClosingWrites(const UpdateRun& run) {
  const auto has_room = [&](std::initializer_list<uint32_t> regions, size_t size) {
    return std::ranges::all_of(
        regions, [&](uint32_t region) { return run.layout.SizeOf(region).value_or(0) >= size; });
  };
  const StatusPairPlace images = ImageStatusPlace(kChipZolt);
  const StatusPairPlace aux = AuxImageStatusPlace();
  const bool fits =
      has_room({kMemoBlock, kMemoBlockSecondary}, sizeof(SFlashMemoBlock)) &&
      has_room({images.primary_region, images.secondary_region}, sizeof(ImageStatusRecord)) &&
      (!WritesBoardConfig(run) ||
       has_room({aux.primary_region, aux.secondary_region}, sizeof(ImageStatusRecord)));
  return fits ? kOk : kComponentTooLarge;
}

int ValidateComponents(UpdateRun& run) {
  return ValidateZoltImageComponents(run.image, run.card_type, run.incoming, run.adapter);
}

int Prepare(UpdateRun& run, ActiveRegionsRecord& active) {
  if (const int status = BeginRun(run)) return status;
  if (CoreGetActiveRegions(run.port, active) != kOk) {
    return ReportFailureOf(run, Failure(kRegionUnreadable, kNoActiveRegionsText));
  }
  if (const int status = ReadLayout(run)) return status;

  const std::pair<uint32_t, const char*> kept[] = {
      {kBootCode, "FC boot code region of adapter"},
      {kFcBoardConfig, "FC Brd config region of adapter"}};
  for (const auto& [code, what] : kept) {
    const uint32_t running = ActiveCopyOf(code, kChipZolt, active);
    if (const int status = BackUpOrReport(run, code, running, what)) return status;
  }
  for (const uint32_t code : ImageSequence(run.adapter.chip_revision)) {
    run.targets[code] = CoreGetAlternateRegion(code, active);
  }
  const int idle_set = active.ActiveGlobalRegions == zdm::kPrimaryActive ? zdm::kSecondaryActive
                                                                         : zdm::kPrimaryActive;
  TraceSequence(run.name, "Region to be updated",
                InitOnlineFlashUpdateSequenceForZoltAdapter(idle_set));
  return ValidateForRun(run);
}

int SwitchToNewSet(UpdateRun& run, const ActiveRegionsRecord& active) {
  if (const int status = UpdateZoltFlashMemoBlockRegion(run.port, run.incoming)) {
    Trace("ZoltOnlineFlashUpdate: Failed to update FMB region (ret=0x%x (%d)!", status, status);
    return status;
  }
  run.switching = true;
  if (const int status = SwitchActiveCopy(run.port, active, kWholeImageSet)) return status;
  const int status =
      WritesBoardConfig(run) ? SwitchActiveCopy(run.port, active, kAuxBoardConfig) : kOk;
  OSSSleep(kSecondsAfterSwitch);
  return status;
}

int WriteNewSet(UpdateRun& run, const ActiveRegionsRecord& active) {
  int status = WritePlannedRegions(run).status;
  if (status == kOk) OSSSleep(kSecondsAfterRegions);
  if (status == kOk && run.verified > 0) return SwitchToNewSet(run, active);

  Trace("ZoltOnlineFlashUpdate: Failed to update MBI file (ret=0x%x (%d))!", status, status);
  if (status != kOk) return status;
  OSSSleep(kSecondsAfterFailedRun);
  return kUpdateFailed;
}

int Update(UpdateRun& run) {
  ActiveRegionsRecord active{};
  if (const int status = Prepare(run, active)) return status;
  // The versions of the copies that run, as read once for the whole update.
  int status = ReadRunningVersions(run, active);

  SayUpdating(run.port, GetNumberOfPortsOnThisHBA(run.port) > 1);
  uint32_t session = 0;
  if (const int refusal = OpenSession(run, session)) return refusal;
  if (status == kOk) status = WriteNewSet(run, active);
  Trace("ZoltOnlineFlashUpdate: Status=%d, updated %d of %zu regions", status, run.written, kSlots);
  status = CloseSession(run, session, status);

  if (status == kOk) status = ActivateNewSet(run).result;
  if (!IsWritten(status) && status != kActivationNeedsReboot) {
    NoteInForce(run, active, WritesBoardConfig(run));
    return SayUpdateFailed(run, status);
  }
  if (status != kOk) KeepRebootPending();
  Say(status == kOk ? kSavedText : kRebootText);
  return status;
}

}  // namespace

constinit const Generation kZoltGeneration = {.sequence = ImageSequence,
                                              .checked_codes = kSlots - 1,
                                              .check_regions = ValidateZoltILTImageRegionsToUpdate,
                                              .check_header = ValidateZoltILTImageHeader,
                                              .validate = ValidateComponents,
                                              .combiner = kZoltCombiner,
                                              .rules = kRules,
                                              .check_closing_writes = CheckClosingWrites,
                                              .measures_first_entries = true,
                                              .largest_flash = 32 * kMebibyte};

int ZoltOnlineFlashUpdate(const DeviceRecord& port, const std::string& path,
                          uint16_t disable_reset) {
  Trace("ZoltOnlineFlashUpdate: DisableReset=%d", disable_reset);
  UpdateRun run = OnlineRun(__func__, kZoltGeneration, port, path);
  const int status = Update(run);
  Trace("ZoltOnlineFlashUpdate: Return %d", status);
  return status;
}

}  // namespace kavu
