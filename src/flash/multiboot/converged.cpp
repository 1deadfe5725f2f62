// The update of the converged adapters: every region in place, then the versions in the VPD.
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "flash/image_file.h"
#include "flash/multiboot/converged_generations.h"
#include "flash/multiboot/procedures.h"
#include "flash/multiboot/vpd_update.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/versions/memo_update.h"
#include "frame/clock.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/vpd.h"

namespace kavu {
namespace {

namespace region = zdm::region;

struct SavedBootCode {
  uint32_t region;
  const char* what;
};

struct VpdStep {
  uint32_t region;
  const char* progress;
  int (*update)(const UpdateRun& run, uint32_t region, uint32_t size);
  bool decides = true;  // whether the final message speaks of errors
  bool may_be_blank = false;
  bool fails_when_missing = false;  // else a missing region is passed over without a line
  unsigned pause = 0;
};

struct Driver {
  const char* name;
  const Generation& generation;
  std::span<const SavedBootCode> saved;
  unsigned pause_after_walk;
  // The failure of a walk, if it failed.
  std::optional<Outcome> (*judge)(const UpdateRun& run, const WalkEnd& end);
  std::span<const VpdStep> vpd_steps;
  bool has_memo_block = false;
  bool heeds_reported_reboot = false;
};

std::optional<Outcome> JudgeGlennorWalk(const UpdateRun& run, const WalkEnd& end) {
  if (run.plan.empty()) return Failure(kLayoutEmpty, kInvalidRegionText);
  if (end.status == kOk) return std::nullopt;
  if (end.status == kNoMemory) return Failure(kNoMemory, kNoReadBufferText);
  if (end.write_status != zdm::kOk)
    return WriteFailed(end.rule->failure, run.port, end.write_status);
  return Failure(end.status, "Unable to preserve BIOS default area of %s!",
                 HbaName(run.port).c_str());
}

template <int kLeast, int kMost>
std::optional<Outcome> JudgeByCount(const UpdateRun& run, const WalkEnd& end) {
  if (end.status == kOk && run.written >= kLeast && run.written <= kMost) return std::nullopt;
  return Failure(kUpdateFailed, "Unable to complete updating all flash regions (%d of %d) of %s!",
                 run.written, kMost, HbaName(run.port).c_str());
}

int UpdateFcPair(const UpdateRun& run, uint32_t, uint32_t size) {
  return UpdateAndRestoreFCVpds(run.port, run.versions, size, run.option);
}

int UpdateNicPair(const UpdateRun& run, uint32_t, uint32_t size) {
  return UpdateAndRestoreNicVpds(run.port, run.versions, size, run.option);
}

int UpdateAdapterVpd(const UpdateRun& run, uint32_t, uint32_t size) {
  return UpdateAndRestoreR7NVPD(run.port, run.versions, size, run.option);
}

int UpdateKesraFcVpd(const UpdateRun& run, uint32_t vpd, uint32_t size) {
  return UpdateAndRestoreKesraFcVPD(run.port, run.versions, size, vpd, run.option);
}

// Every region is written in place; a failed walk gives back what it wrote.
constexpr char kRegionText[] = "flash region of HBA";
constexpr InPlaceWords kInForceAfterWalk = {.as_before = "",
                                            .put_back = kPreviousRestoredText,
                                            .unverified = kUnverifiedText,
                                            .damaged = kDamageLeftText,
                                            .new_held = kPartOfNewText,
                                            .all_new = kNewImageInForceText};

constexpr char kNicVpdText[] = "Updating Adapter NIC/CNA VPD... ";
constexpr char kFcVpdText[] = "Updating Adapter FC VPD... ";

constexpr VpdStep kGlennorVpd[] = {
    {.region = region::kVpd0,
     .progress = "Updating Adapter FCoE VPD... ",
     .update = UpdateFcPair,
     .decides = false,
     .fails_when_missing = true},
    {.region = region::kNicVpd0,
     .progress = "Updating Adapter NIC VPD... ",
     .update = UpdateNicPair,
     .fails_when_missing = true},
};
constexpr VpdStep kR7NVpd[] = {{region::kAdapterVpd, "Updating Adapter VPD... ", UpdateAdapterVpd}};
constexpr VpdStep kKesraVpd[] = {
    {.region = region::kAdapterVpd,
     .progress = kNicVpdText,
     .update = UpdateAdapterVpd,
     .decides = false,
     .may_be_blank = true,
     .pause = 5},
    {.region = region::kVpd0,
     .progress = kFcVpdText,
     .update = UpdateKesraFcVpd,
     .decides = false,
     .pause = 5},
    {region::kVpd1, kFcVpdText, UpdateKesraFcVpd},
};
constexpr VpdStep kPavonVpd[] = {
    {.region = region::kAdapterVpd,
     .progress = kNicVpdText,
     .update = UpdateAdapterVpd,
     .may_be_blank = true},
};

constexpr SavedBootCode kGlennorSaved[] = {{region::kBootCode, "boot code region of adapter"}};
constexpr SavedBootCode kR7NSaved[] = {{region::kBootCode, "boot code region of HBA"}};
constexpr SavedBootCode kPavonSaved[] = {{region::kFcoeBootCode, "FCoE boot code region of HBA"}};
constexpr SavedBootCode kKesraSaved[] = {{region::kBootCode, "FC boot code region of HBA"},
                                         kPavonSaved[0]};

constexpr Driver kGlennor = {.name = "CNAOptionROMRegionUpdate",
                             .generation = kGlennorGeneration,
                             .saved = kGlennorSaved,
                             .pause_after_walk = 1,
                             .judge = JudgeGlennorWalk,
                             .vpd_steps = kGlennorVpd};
constexpr Driver kR7N = {.name = "CNAR7NOptionROMRegionUpdate",
                         .generation = kR7NGeneration,
                         .saved = kR7NSaved,
                         .pause_after_walk = 5,
                         .judge = JudgeByCount<7, 7>,
                         .vpd_steps = kR7NVpd};
constexpr Driver kKesra = {.name = "CNAKesraOptionROMRegionUpdate",
                           .generation = kKesraGeneration,
                           .saved = kKesraSaved,
                           .pause_after_walk = 10,
                           .judge = JudgeByCount<1, 10>,
                           .vpd_steps = kKesraVpd,
                           .has_memo_block = true,
                           .heeds_reported_reboot = true};
constexpr Driver kPavon = {.name = "CNAPavonOptionROMRegionUpdate",
                           .generation = kPavonGeneration,
                           .saved = kPavonSaved,
                           .pause_after_walk = 5,
                           .judge = JudgeByCount<1, 9>,
                           .vpd_steps = kPavonVpd,
                           .heeds_reported_reboot = true};

int RunVpdStep(const UpdateRun& run, const VpdStep& step) {
  const std::optional<uint32_t> size = run.layout.SizeOf(step.region);
  if (!size && !step.fails_when_missing) {
    Trace("%s: %s", run.name, LayoutNotValidated(run.port).message.c_str());
    return kVpdRegionMissing;
  }
  Announce(step.progress);
  const int status = size ? step.update(run, step.region, *size) : kVpdUpdateFailed;
  if (status == kOk || (status == kVpdBlank && step.may_be_blank)) {
    Say(status == kOk ? "Success" : "N/A");
    return status;
  }
  Say("Unsuccessful");
  Trace("%s: Unable to update versions in VPD of %s!", run.name, HbaName(run.port).c_str());
  return kVpdUpdateFailed;
}

struct Recorded {
  int memo = kOk;
  int vpd = kOk;  // chooses the final line
};

// Every step that said "Unsuccessful" counts, and so does the status of a deciding one. The first
// failure stays.
Recorded RecordVersions(const Driver& driver, const UpdateRun& run) {
  if (driver.has_memo_block && UpdateFlashMemoBlockRegion(run.port, &run.versions) != kOk) {
    UpdateVpdRetCode(kVpdUpdateFailed);
    return {kMemoBlockNotWritten, kVpdUpdateFailed};
  }
  int vpd_status = kOk;
  for (const VpdStep& step : driver.vpd_steps) {
    const int status = RunVpdStep(run, step);
    if (vpd_status == kOk && (step.decides || status == kVpdUpdateFailed)) vpd_status = status;
    if (step.pause != 0) OSSSleep(step.pause);
  }
  if (driver.has_memo_block) UpdateVpdRetCode(vpd_status);
  return {.vpd = vpd_status};
}

// A failure once every region is written: the new image is in force, and a reboot that it needs
// is asked for, in the words and in the document.
Outcome AfterTheWalk(Outcome failure, const char* in_force, bool reboot) {
  if (reboot) KeepRebootPending();
  return WithInForce(std::move(failure), reboot ? kNewSetText : in_force);
}

Outcome Completion(const DeviceRecord& port, bool several_ports, int vpd_status, bool reboot) {
  if (vpd_status != kOk && several_ports) {
    return AfterTheWalk(Failure(kVpdUpdateFailed, "%s", kStaleVpdText), "", reboot);
  }
  if (vpd_status != kOk) {
    return AfterTheWalk(
        Failure(kVpdUpdateFailed,
                "Flash update complete on HBA %u - %s (Unable to update VPD version).",
                port.instance, DisplayModel(port).c_str()),
        "", reboot);
  }
  if (reboot) return Success(kOk, kRebootText);
  return Success(kOk, "%s", several_ports ? kSavedText : kSavedSinglePortText);
}

Outcome CheckAndWrite(const Driver& driver, UpdateRun& run, int& vpd_status) {
  Announce("Validating Flash Image File... ");
  int status = CheckAndCombine(run);
  if (status == kOk) status = PlanWrites(run);
  if (!Conclude(status == kOk)) return RefusalOf(run, status);
  if (auto failure = KeepInPlace(run)) return *failure;

  const bool several_ports = GetNumberOfPortsOnThisHBA(run.port) > 1;
  const bool reset_disabled = run.option != 0;
  SayUpdating(run.port, several_ports);
  const WalkEnd end = WritePlannedRegions(run);
  OSSSleep(driver.pause_after_walk);
  if (auto failure = driver.judge(run, end)) {
    // A walk that wrote too few regions fails too.
    PutBackInPlace(run);
    return WithInForce(*failure, InPlaceInForce(run, kInForceAfterWalk));
  }

  const Recorded recorded = RecordVersions(driver, run);
  vpd_status = recorded.vpd;
  const bool reboot = reset_disabled || (driver.heeds_reported_reboot && run.reboot);
  if (recorded.memo != kOk) {
    return AfterTheWalk(UpdateFailedWith(run.port, recorded.memo), kNewImageInForceText, reboot);
  }
  return Completion(run.port, several_ports, vpd_status, reboot);
}

int Update(const Driver& driver, const DeviceRecord& port, const std::string& path,
           uint16_t disable_reset) {
  if (isVirtualPortHBA(port)) {
    return ReportUpdate(&port, NotOnVirtualPort(port), XmlPlace::kInAdapterWithReboot);
  }
  UpdateRun run = {.name = driver.name,
                   .generation = driver.generation,
                   .port = port,
                   .path = path,
                   .adapter = DescribeAdapter(port, RequestedRegion()),
                   .option = disable_reset,
                   .writes_in_place = kRegionText};
  // The first generation's images know nothing of chip revisions.
  if (&driver == &kGlennor) run.adapter.fc_device_id = run.adapter.chip_revision = 0;
  if (const auto failure = LoadImage(run, false)) {
    return ReportUpdate(&port, *failure, XmlPlace::kAfterAdapter);
  }
  if (ReadFlashLayout(port, run.layout) != kOk) {
    return ReportResult(port, LayoutNotRetrieved(port, kLayoutUnreadable));
  }
  if (run.layout.regions.empty())
    return ReportResult(port, Failure(kLayoutEmpty, kInvalidRegionText));
  for (const auto& [code, what] : driver.saved) {
    const std::optional<Outcome> failure = BackUp(run, code, code, what);
    if (!failure) continue;
    return ReportUpdate(
        &port, *failure,
        failure->result == kNoMemory ? XmlPlace::kAfterAdapter : XmlPlace::kInAdapterWithReboot);
  }

  int vpd_status = kVpdUpdateFailed;
  const int status = ReportResult(port, CheckAndWrite(driver, run, vpd_status));
  Trace("%s: exit (FlashUpdStat=%d, VpdUpdStat=%d)", run.name, status, vpd_status);
  return status;
}

}  // namespace

int CNAOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                             uint16_t disable_reset) {
  return Update(kGlennor, port, path, disable_reset);
}

int CNAR7NOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                                uint16_t disable_reset) {
  return Update(kR7N, port, path, disable_reset);
}

int CNAKesraOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                                  uint16_t disable_reset) {
  return Update(kKesra, port, path, disable_reset);
}

int CNAPavonOptionROMRegionUpdate(const DeviceRecord& port, const std::string& path,
                                  uint16_t disable_reset) {
  return Update(kPavon, port, path, disable_reset);
}

}  // namespace kavu
