// The two updates of Fenno. Only some of its components have two copies, so even the online update
// rewrites the MPI and PEP firmware in place; it puts them back when it fails before the switch.
#include <array>

#include "adapter/region_restore.h"
#include "flash/image/image_validation.h"
#include "flash/image_file.h"
#include "flash/multiboot/dual_set.h"
#include "flash/multiboot/fenno_records.h"
#include "flash/multiboot/generations.h"
#include "flash/multiboot/procedures.h"
#include "flash/multiboot/vpd_update.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/versions/memo_update.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/vpd.h"
#include "nvram/messages.h"

namespace kavu {
namespace {

using namespace zdm::region;

constexpr size_t kSlots = 14;
constexpr int kMostRegions = 10;
constexpr int kVpdNotExamined = -1;
constexpr char kBootCodeRegionText[] = "FC boot code region of HBA";
constexpr char kRecordRegionText[] = "image status region of HBA";
constexpr char kRecordsPutBackText[] =
    "The image status records were put back as they were read: the set that ran stays active.";
constexpr char kRecordsNotPutBackText[] =
    "The image status records could not be put back: see which set is active with -mbiv --info.";
constexpr char kRecordsLeftText[] = "The image status records could not be put back.";
constexpr char kPrimaryHoldsNewText[] = "The primary image set is active and holds the new image.";
constexpr char kSharedPutBackText[] =
    "The firmware that both image sets share was put back as it was read.";
constexpr char kSharedDamagedText[] =
    "The firmware that both image sets share could not be put back: the adapter holds a damaged "
    "copy of it.";
constexpr char kSharedNewText[] =
    "The firmware that both image sets share could not be put back: its new copy is in force.";
constexpr char kSharedUnverifiedText[] =
    "The firmware that both image sets share was written, but could not be read back to verify "
    "it.";
constexpr char kPrimaryHoldsBeforeText[] =
    "The primary image set is active and holds what it held before: run the update again before "
    "the adapter resets.";
constexpr char kPrimaryHoldsPartText[] =
    "The primary image set is active and holds only part of the new image: run the update again "
    "before the adapter resets.";

// How long the adapter is left alone after each kind of write.
constexpr unsigned kSecondsAfterEachRecord = 2;
constexpr unsigned kSecondsAfterRecords = 2;
constexpr unsigned kSecondsAfterOnlineRegions = 5;
constexpr unsigned kSecondsAfterOfflineRegions = 10;
constexpr unsigned kSecondsAfterOfflineVpd = 5;
constexpr unsigned kSecondsToVerifyVpd = 1;

// By port number, from 0.
constexpr std::array kVpdRegions = {kVpd0, kVpd1, kVpd2, kVpd3};

std::vector<uint32_t> InitFennoFlashUpdateSequence(uint16_t) {
  std::vector<uint32_t> codes = {kSignature,   kBootCode,     kExtendedMpiFirmware,
                                 kMpiFirmware, kPepFirmware,  kTrunkingPepFirmwareSecondary,
                                 kPepSoftRom,  kRiscFirmware, kVpd0,
                                 kVpd1,        kVpd2,         kVpd3};
  codes.resize(kSlots);
  return codes;
}

// The regions of an online update into one set, as the trace lists them. Any other set has none.
std::vector<uint32_t> InitFennoSecuredOnlineFlashUpdateSequence(int set) {
  std::vector<uint32_t> codes;
  if (set == zdm::kPrimaryActive) {
    codes = {kSignature,   kBootCode,
             kMpiFirmware, kExtendedMpiFirmware,
             kPepFirmware, kTrunkingPepFirmwareSecondary,
             kPepSoftRom,  kRiscFirmware,
             kImageStatus, kImageStatusSecondary,
             kVpd0,        kVpd1,
             kVpd2,        kVpd3};
  } else if (set == zdm::kSecondaryActive) {
    codes = {kSignatureSecondary, kBootCodeSecondary,
             kMpiFirmware,        kExtendedMpiFirmwareSecondary,
             kPepFirmware,        kTrunkingPepFirmwareSpare,
             kPepSoftRom,         kRiscFirmwareSecondary,
             kImageStatus,        kImageStatusSecondary,
             kVpd0Set2,           kVpd1Set2,
             kVpd2Set2,           kVpd3Set2};
  }
  codes.resize(kSlots);
  return codes;
}

uint32_t GetActualRegionToUpdate(uint32_t code, int set) {
  constexpr std::pair<uint32_t, uint32_t> kSecondCopies[] = {
      {kRiscFirmware, kRiscFirmwareSecondary},
      {kBootCode, kBootCodeSecondary},
      {kTrunkingPepFirmware, kTrunkingPepFirmwareSecondary},
      {kSignature, kSignatureSecondary},
      {kExtendedMpiFirmware, kExtendedMpiFirmwareSecondary}};
  for (const auto& [primary, secondary] : kSecondCopies) {
    if (code == primary && set == zdm::kSecondaryActive) return secondary;
  }
  return code;
}

bool AnnounceFirmware(const UpdateRun& run, ByteView firmware) {
  return !run.online || SendFirmwareAttributes(run, firmware, kSupportsFenno);
}

constexpr auto Rules(bool online) {
  const int mpi_in_lockdown = online ? kWriteLockedDown : kMpiFirmwareNotWritten;
  return std::to_array<RegionRule>({
      {.region = kSignature,
       .progress = "Updating Adapter Signature... ",
       .failure = kSignatureNotWritten},
      {.region = kBootCode,
       .progress = "Updating Adapter FC Boot Code... ",
       .verifying = "Verifying Adapter FC Boot Code... ",
       .failure = kBootCodeNotWritten,
       .table_behind = true,
       .carry_over = CarryOver::kBiosDefaults,
       .verified = [](const UpdateRun& run) { PrintBootVersions(run.incoming.boot_code, "", 2); }},
      {.region = kExtendedMpiFirmware,
       .progress = "Updating Adapter Extended MPI FW version {}... ",
       .verifying = "Verifying Adapter Extended MPI Fw... ",
       .failure = kMpiFirmwareNotWritten,
       .failure_in_lockdown = mpi_in_lockdown,
       .revision = RevisionRule::kOwnOrAny,
       .component = FlashComponent::kMpiFirmware,
       .style = VersionStyle::kPaddedButFirst},
      {.region = kMpiFirmware,
       .progress = "Updating Adapter MPI FW version {} ... ",
       .verifying = "Verifying Adapter MPI Fw... ",
       .failure = kMpiFirmwareNotWritten,
       .failure_in_lockdown = mpi_in_lockdown,
       .revision = RevisionRule::kOwnOrAny,
       .component = FlashComponent::kMpiFirmware,
       .style = VersionStyle::kPaddedButFirst,
       .change_needs_reboot = true,
       .in_place = online ? "MPI firmware region of HBA" : nullptr},
      {.region = kPepFirmware,
       .progress = "Updating Adapter PEP FW version {}... ",
       .verifying = "Verifying Adapter PEP Fw... ",
       .failure = online ? kPepFirmwareNotWritten : kMpiFirmwareNotWritten,
       .revision = RevisionRule::kOwnOrAny,
       .component = FlashComponent::kPepFirmware,
       .style = VersionStyle::kPaddedButFirst,
       .change_needs_reboot = true,
       .in_place = online ? "PEP firmware region of HBA" : nullptr},
      {.region = kRiscFirmware,
       .progress = "Updating Adapter FC RISC FW version {}... ",
       .verifying = "Verifying Adapter FC RISC Fw... ",
       .failure = kFirmwareNotWritten,
       .revision = RevisionRule::kChipCheck,
       .component = FlashComponent::kRiscFirmware,
       .style = VersionStyle::kPaddedButFirst,
       .change_trace = "Firmware version changed.",
       .before = AnnounceFirmware},
      // Last, because the offline update goes without it.
      {.region = kPepSoftRom,
       .progress = "Updating Adapter PEP SoftROM version {}...... ",
       .verifying = "Verifying Adapter PEP Fw... ",
       .failure = kPepFirmwareNotWritten,
       .revision = RevisionRule::kOwnOrAny,
       .component = FlashComponent::kPepSoftRom,
       .style = VersionStyle::kPaddedButFirst,
       .in_place = online ? "PEP SoftROM region of HBA" : nullptr},
  });
}
constexpr auto kOnlineRules = Rules(true);
constexpr auto kOfflineRules = Rules(false);

int ValidateComponents(UpdateRun& run) {
  const int count =
      ValidateFennoImageComponents(run.image, run.card_type, run.versions, run.adapter);
  run.incoming = FennoImageComponents(run.versions);
  return count;
}

constexpr Generation Fenno(std::span<const RegionRule> rules) {
  return {.sequence = InitFennoFlashUpdateSequence,
          .checked_codes = kSlots - 1,
          .check_regions = ValidateFennoILTImageRegionsToUpdate,
          .check_header = ValidateFennoILTImageHeader,
          .validate = ValidateComponents,
          .combiner = kFennoCombiner,
          .rules = rules,
          .measures_first_entries = true,
          .largest_flash = 32 * kMebibyte};
}
constexpr Generation kOnline = Fenno(kOnlineRules);
constexpr Generation kOffline = Fenno(std::span(kOfflineRules).first(kOfflineRules.size() - 1));

// Why the image status records could not be read, as ReadFennoRecords answers. Nothing has been
// written then.
int RecordsUnread(const UpdateRun& run, int status) {
  return ReportFailureOf(run, ReadFailure(status, kRecordRegionText, run.port));
}

int PlanFenno(UpdateRun& run, uint32_t running_boot_code) {
  if (const int status = ReadLayout(run)) return status;
  if (const int status = BackUpOrReport(run, kBootCode, running_boot_code, kBootCodeRegionText)) {
    return status;
  }
  if (const int status = ValidateForRun(run)) return status;
  return run.plan.empty() ? SayUpdateFailed(run, kUpdateFailed) : kOk;
}

// The 0xFF-filled region that holds a record at its start; nothing without memory.
std::optional<Buffer> RecordRegion(const UpdateRun& run, const FennoRecords& records,
                                   uint32_t region) {
  const FennoRecord& record = region == kImageStatus ? records.primary : records.secondary;
  return RegionHolding(*record.bytes, run.layout.SizeOf(region).value_or(0));
}

uint32_t RecordRegionOf(int set) {
  return set == zdm::kPrimaryActive ? kImageStatus : kImageStatusSecondary;
}

RegionWriter RecordWriter(UpdateRun& run, uint32_t region) {
  return [&run, region](ByteView bytes) {
    return AppUpdateOptionRomEx3(run.port, bytes, region, run.option);
  };
}

// Writes a record and reads it back; a record that reads back damaged, or that a failed write tore,
// gets its bytes of `before` back. Only the online update shows the progress.
CheckedWrite WriteRecord(UpdateRun& run, const FennoRecords& records, const FennoRecords& before,
                         int set) {
  const uint32_t region = RecordRegionOf(set);
  const char* const name = set == zdm::kPrimaryActive ? "Primary" : "Secondary";
  const auto contents = RecordRegion(run, records, region);
  const auto old = RecordRegion(run, before, region);
  if (run.online) Announce(Format("Updating Adapter %s Image Status... ", name));
  const CheckedWrite write = contents && old ? WriteRegionRestoring(run.port, region, *contents,
                                                                    *old, RecordWriter(run, region))
                                             : CheckedWrite{zdm::kNoMemory};
  run.reboot |= write.status == zdm::kRebootNeeded;
  if (!run.online) return write;
  if (!Conclude(write.written())) return write;

  Announce(Format("Verifying Adapter %s Image Status...", name));
  if (!Conclude(write.stored())) {
    SayNotVerified(write.status);
    return write;
  }
  ++run.written;
  return write;
}

// Gives a record that holds its bytes of `records` those of `before` back, by the one put-back
// rule: true when it then holds them.
bool PutRecordBack(UpdateRun& run, const FennoRecords& records, const FennoRecords& before,
                   int set) {
  const uint32_t region = RecordRegionOf(set);
  const auto now = RecordRegion(run, records, region);
  const auto old = RecordRegion(run, before, region);
  return now && old &&
         PutRegionBack(run.port, region, *old, *now, RecordWriter(run, region)).restored;
}

// What the records hold after one of them failed.
enum class RecordsLeft { kUntouched, kPutBack, kNotPutBack };

// The record that gains the mark goes first, so that one of the two always has it. When a record
// fails, those that were written are put back once as `before` has them, so that the set that ran
// stays active; `left` says whether they are.
int WriteRecords(UpdateRun& run, const FennoRecords& records, const FennoRecords& before,
                 int new_set, RecordsLeft& left) {
  left = RecordsLeft::kUntouched;
  const int old_set = new_set == zdm::kPrimaryActive ? zdm::kSecondaryActive : zdm::kPrimaryActive;
  const std::array order = {new_set, old_set};
  for (const int set : order) {
    const CheckedWrite answer = WriteRecord(run, records, before, set);
    OSSSleep(kSecondsAfterEachRecord);
    if (answer.stored()) continue;
    // The failed record itself has been put back, unless it was written without proof.
    bool put_back = !answer.put_back || answer.restored;
    bool touched = answer.written() || answer.put_back;
    for (const int written : order) {
      if (written == set && answer.status != kWrittenNotVerified) break;
      touched = true;
      put_back &= PutRecordBack(run, records, before, written);
      if (written == set) break;
    }
    const int failure = run.online && set == zdm::kSecondaryActive ? kSecondaryStatusNotWritten
                                                                   : kPrimaryStatusNotWritten;
    if (!run.online) SayNotVerified(answer.status);
    if (touched) left = put_back ? RecordsLeft::kPutBack : RecordsLeft::kNotPutBack;
    return failure;
  }
  return kOk;
}

// The offline update makes the primary set active before it writes it; `moved` when another ran.
// After a failure the run keeps what is in force: records that could not be put back are read
// again for the set that they make active, which still holds what it held.
int WriteOfflineRecords(UpdateRun& run, FennoRecords& records, bool& moved) {
  const FennoRecords before = records;
  moved = MarkPrimarySet(records);
  if (!moved) return kOk;
  RecordsLeft left = RecordsLeft::kUntouched;
  const int status = WriteRecords(run, records, before, zdm::kPrimaryActive, left);
  if (left == RecordsLeft::kPutBack) run.in_force = kRecordsPutBackText;
  if (left != RecordsLeft::kNotPutBack) return status;
  FlashActiveRegionInfo now;
  if (CoreGetAdapterFlashActiveRegions(run.port, now) != kOk) {
    run.in_force = kRecordsNotPutBackText;
    return status;
  }
  const bool primary = now.active.ActiveGlobalRegions == zdm::kPrimaryActive;
  run.in_force = std::string(kRecordsLeftText) + " " +
                 (primary ? kPrimaryHoldsBeforeText : kOldSetInForceText);
  return status;
}

// What a failed walk of the offline update leaves in force, by what it gave back.
InPlaceWords OfflineInForce(bool moved) {
  if (moved) {
    return {kPrimaryHoldsBeforeText, kPrimaryHoldsBeforeText, kPrimaryHoldsPartText,
            kPrimaryHoldsPartText,   kPrimaryHoldsPartText,   kPrimaryHoldsNewText};
  }
  return {.as_before = "",
          .put_back = kPreviousRestoredText,
          .unverified = kUnverifiedText,
          .damaged = kPrimaryHoldsPartText,
          .new_held = kPrimaryHoldsPartText,
          .all_new = kPrimaryHoldsNewText};
}

// Nothing when the layout lacks the VPD of that port.
std::optional<int> CheckVpd(const UpdateRun& run, size_t number) {
  const std::optional<uint32_t> size = run.layout.SizeOf(kVpdRegions[number]);
  if (!size) return std::nullopt;
  return CheckForValidVpdRegion(run.port, kVpdRegions[number], *size);
}

bool UpdateVpd(const UpdateRun& run, size_t number) {
  const uint32_t region = kVpdRegions[number];
  Announce(Format("Updating Adapter FC VPD %zu... ", number));
  const bool updated =
      UpdateAndRestoreKesraFcVPD(run.port, run.versions, *run.layout.SizeOf(region), region,
                                 run.option) == kOk;
  Say(updated ? "Success" : "Unsuccessful");
  return updated;
}

// What the update could record of the versions it wrote. The VPD status chooses the final line.
struct Recorded {
  int memo = kOk;
  int vpd = kVpdNotExamined;
};

// A VPD that could not be read is said, and stays a failure whatever the regions after it hold.
bool IsUnreadable(std::optional<int> check, size_t number) {
  if (!check || *check == kOk || *check == kVpdBlank) return false;
  Announce(Format("Updating Adapter FC VPD %zu... ", number));
  Say("Unsuccessful");
  return true;
}

Recorded RecordVersionsOnline(const UpdateRun& run) {
  if (UpdateFlashMemoBlockRegion(run.port, &run.versions) != kOk) return {kMemoBlockNotWritten};
  int vpd_status = kVpdNotExamined;
  bool unreadable = false;
  std::vector<size_t> usable;
  for (size_t number = 0; number < kVpdRegions.size(); ++number) {
    const std::optional<int> check = CheckVpd(run, number);
    if (check) vpd_status = *check;
    unreadable |= IsUnreadable(check, number);
    if (check == kOk) usable.push_back(number);
  }
  for (const size_t number : usable) {
    if (!UpdateVpd(run, number)) {
      vpd_status = kVpdUpdateFailed;
      continue;
    }
    Announce(Format("Verifying Adapter FC VPD %zu...", number));
    OSSSleep(kSecondsToVerifyVpd);
    Conclude(true);
  }
  return {.vpd = unreadable ? kVpdUpdateFailed : vpd_status};
}

Recorded RecordVersionsOffline(const UpdateRun& run) {
  if (UpdateFlashMemoBlockRegion(run.port, &run.versions) != kOk) {
    return {kMemoBlockNotWritten, kVpdUpdateFailed};
  }
  int vpd_status = kVpdNotExamined;
  bool failed = false;
  for (size_t number = 0; number < kVpdRegions.size(); ++number) {
    const std::optional<int> check = CheckVpd(run, number);
    if (check) vpd_status = check == kVpdBlank ? kOk : *check;
    failed |= IsUnreadable(check, number);
    if (check != kOk) continue;
    failed |= !UpdateVpd(run, number);
    OSSSleep(kSecondsAfterOfflineVpd);
  }
  return {.vpd = failed ? kVpdUpdateFailed : vpd_status};
}

// The final line of an update whose regions are all written. A stale VPD makes it a failure, with
// no line of success before it: it says which set runs, and the offline update asks in it for the
// reboot that the new images need (the online one's new set is said with its reboot).
int SayComplete(const UpdateRun& run, int result, int vpd_status, bool reboot) {
  if (vpd_status != kOk) {
    std::string line = kStaleVpdText;
    if (!run.in_force.empty()) line += " " + run.in_force;
    if (reboot && !run.online) {
      KeepRebootPending();
      line += std::string(" ") + kRebootAskText;
    }
    Say(line);
    return kVpdUpdateFailed;
  }
  if (reboot) KeepRebootPending();
  Say(reboot ? kRebootText : kSavedText);
  return result;
}

int PrepareOnline(UpdateRun& run, FennoRecords& records, FennoRecords& before, int& set) {
  if (const int status = BeginRun(run)) return status;
  if (const int status = ReadFennoRecords(run.port, records)) return RecordsUnread(run, status);
  // The online update writes both records; a flash that lacks one cannot take it.
  if (!records.primary.bytes || !records.secondary.bytes) {
    return RecordsUnread(run, kRegionUnreadable);
  }
  before = records;
  set = MarkSetToWrite(records);
  for (const uint32_t code : kOnline.sequence(run.adapter.chip_revision)) {
    run.targets[code] = GetActualRegionToUpdate(code, set);
  }
  TraceSequence(run.name, "Region to be updated", InitFennoSecuredOnlineFlashUpdateSequence(set));
  if (const int status =
          PlanFenno(run, records.primary.active == true ? kBootCode : kBootCodeSecondary)) {
    return status;
  }
  return ReportUnread(run, KeepInPlace(run));
}

// The set that ran before, which the online update leaves active until its records are written.
ActiveRegionsRecord SetThatRan(int set) {
  return {.ActiveGlobalRegions = static_cast<uint8_t>(
              set == zdm::kPrimaryActive ? zdm::kSecondaryActive : zdm::kPrimaryActive)};
}

// After a failure before the switch: the firmware that both sets share gets back what it held,
// unless records that could not be put back have made the new set active. The run keeps what is in
// force.
void PutSharedBack(UpdateRun& run, int set, RecordsLeft left) {
  if (left == RecordsLeft::kPutBack) run.in_force = kRecordsPutBackText;
  if (left == RecordsLeft::kNotPutBack) {
    run.switching = true;
    const SetInForce now = NoteInForce(run, SetThatRan(set));
    run.switching = false;
    if (now != SetInForce::kThatRan) return;
  }
  PutBackInPlace(run);
  const InPlace& in_place = run.in_place;
  const char* const shared = in_place.damaged      ? kSharedDamagedText
                             : in_place.new_held   ? kSharedNewText
                             : in_place.unverified ? kSharedUnverifiedText
                             : in_place.put_back   ? kSharedPutBackText
                                                   : nullptr;
  if (!shared) return;
  run.in_force =
      std::string(shared) + " " + (run.in_force.empty() ? kOldSetInForceText : run.in_force);
}

int WriteNewSet(UpdateRun& run, const FennoRecords& records, const FennoRecords& before, int set) {
  int status = WritePlannedRegions(run).status;
  OSSSleep(kSecondsAfterOnlineRegions);
  if (status == kOk && run.written > kMostRegions) status = kUpdateFailed;
  RecordsLeft left = RecordsLeft::kUntouched;
  if (status == kOk) {
    status = WriteRecords(run, records, before, set, left);
    OSSSleep(kSecondsAfterRecords);
    run.switching = status == kOk;
  }
  if (status != kOk) PutSharedBack(run, set, left);
  return status;
}

}  // namespace

constinit const Generation& kFennoGeneration = kOnline;

int FennoOnlineFlashUpdate(const DeviceRecord& port, const std::string& path,
                           uint16_t disable_reset) {
  Trace("FennoOnlineFlashUpdate: DisableReset=%d", disable_reset);
  UpdateRun run = OnlineRun(__func__, kOnline, port, path);
  FennoRecords records;
  FennoRecords before;
  int set = 0;
  if (const int status = PrepareOnline(run, records, before, set)) return status;
  // The versions of the set that the records as read say runs.
  const ActiveRegionsRecord ran = SetThatRan(set);
  int status = ReadRunningVersions(run, ran);

  SayUpdating(port, GetNumberOfPortsOnThisHBA(port) > 1);
  uint32_t session = 0;
  if (const int refusal = OpenSession(run, session)) return refusal;
  if (status == kOk) status = WriteNewSet(run, records, before, set);
  const bool whole = status == kOk && run.written <= kMostRegions;
  const Recorded recorded = whole ? RecordVersionsOnline(run) : Recorded{};
  if (status == kOk) status = recorded.memo;
  UpdateVpdRetCode(kVpdUpdateFailed);
  status = CloseSession(run, session, status);
  if (status != kOk) {
    NoteInForce(run, ran);
    return SayUpdateFailed(run, status);
  }

  const auto [result, answer] = ActivateNewSet(run);
  if (result == kActivationFailed) {
    NoteInForce(run, ran);
    Say(WithInForce(WriteFailed(result, port, answer), run.in_force.c_str()).message);
    return result;
  }
  if (recorded.vpd != kOk) NoteInForce(run, ran);
  return SayComplete(run, result, recorded.vpd, result != kOk);
}

int FennoFlashUpdate(const DeviceRecord& port, const std::string& path, uint16_t disable_reset) {
  const std::optional<SubSystemInfo> adapter = DescribeAdapterByNvram(port, RequestedRegion());
  if (!adapter) return ReportUpdate(&port, NvramUnreadable(port), XmlPlace::kAfterAdapter);
  UpdateRun run = {.name = __func__,
                   .generation = kOffline,
                   .port = port,
                   .path = path,
                   .adapter = *adapter,
                   .option = disable_reset,
                   .writes_in_place = "flash region of HBA"};
  if (const int status = BeginRun(run)) return status;
  FennoRecords records;
  if (const int status = ReadFennoRecords(port, records)) return RecordsUnread(run, status);
  if (const int status = PlanFenno(run, kBootCode)) return status;
  if (const int status = ReportUnread(run, KeepInPlace(run))) return status;
  bool moved = false;
  if (const int status = WriteOfflineRecords(run, records, moved)) {
    return SayUpdateFailed(run, status);
  }

  SayUpdating(port, GetNumberOfPortsOnThisHBA(port) > 1);
  const int status = WritePlannedRegions(run).status;
  if (status == kOk) OSSSleep(kSecondsAfterOfflineRegions);
  const bool whole = status == kOk && run.written <= kMostRegions;
  const Recorded recorded = whole ? RecordVersionsOffline(run) : Recorded{.vpd = kVpdUpdateFailed};
  UpdateVpdRetCode(recorded.vpd);
  // The primary set is active from here on, and is written in place.
  if (status != kOk) {
    PutBackInPlace(run);
    run.in_force = InPlaceInForce(run, OfflineInForce(moved));
  } else {
    run.in_force = whole ? kPrimaryHoldsNewText : kPrimaryHoldsPartText;
  }
  if (status != kOk) return SayUpdateFailed(run, status);
  const bool reboot = disable_reset != 0 || run.reboot;
  if (recorded.memo != kOk) {
    // The new image is in place, and is asked to be rebooted into as a success would be.
    if (reboot) {
      KeepRebootPending();
      run.in_force += std::string(" ") + kRebootAskText;
    }
    return SayUpdateFailed(run, recorded.memo);
  }
  return SayComplete(run, kOk, recorded.vpd, reboot);
}

}  // namespace kavu
