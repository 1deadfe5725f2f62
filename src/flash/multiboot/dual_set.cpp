#include "flash/multiboot/dual_set.h"

#include "adapter/flash_session.h"
#include "adapter/flash_status.h"
#include "adapter/retry.h"
#include "flash/active_set.h"
#include "flash/image/image_results.h"
#include "flash/image_file.h"
#include "flash/multiboot/support.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/versions/component_versions.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "nvram/messages.h"

namespace kavu {
namespace {

constexpr unsigned kSessionMinutes = 15;
constexpr uint32_t kAttributesLength = 400;
constexpr RetryPolicy kActivationRetries = {.tries = 30, .pause_seconds = 20};
constexpr char kCapabilitiesText[] = "flash update capabilities of HBA";

int Refuse(const UpdateRun& run, const Outcome& refusal) {
  return ReportUpdate(&run.port, refusal, XmlPlace::kAloneWithReboot);
}

int CheckOnlineAbility(const UpdateRun& run) {
  const DeviceRecord& port = run.port;
  const std::optional<SubsystemIds> read = NvramSubsystemIds(port);
  if (!read) return Refuse(run, NvramUnreadable(port));
  const SubsystemIds nvram = *read;
  if (nvram.vendor != port.ssvid()) {
    return Refuse(
        run, Failure(kWrongFile,
                     "Adapter subsystem vendor Id mismatched (pci ssvid=0x%X nvram ssvid=0x%X)",
                     port.ssvid(), nvram.vendor));
  }
  if (nvram.device != port.ssdid()) {
    return Refuse(
        run, Failure(kWrongFile,
                     "Adapter subsystem device Id mismatched (pci ssdid=0x%X nvram ssdid=0x%X)",
                     port.ssdid(), nvram.device));
  }
  uint64_t capabilities = 0;
  const zdm::Status status = ZDGetFlashUpdateCapabilities(port.handle, 0, &capabilities);
  if (status == zdm::kOk) return kOk;
  // Only the adapter's own answer says that it takes no online update; any other is a read that
  // failed.
  if (status != zdm::kNotSupported && status != zdm::kUnsupportedFeature) {
    return ReportFailureOf(run, NotRead(kDeviceCallFailed, kCapabilitiesText, port));
  }
  return ReportFailureOf(run, Failure(kOnlineUpdateUnsupported, "Option is unsupported with %s!",
                                      HbaName(port).c_str()));
}

}  // namespace

UpdateRun OnlineRun(const char* name, const Generation& generation, const DeviceRecord& port,
                    const std::string& path) {
  return {.name = name,
          .generation = generation,
          .port = port,
          .path = path,
          .adapter = DescribeAdapter(port, RequestedRegion()),
          .option = zdm::kWriteWithoutReset,
          .online = true};
}

int BeginRun(UpdateRun& run) {
  if (isVirtualPortHBA(run.port)) return Refuse(run, NotOnVirtualPort(run.port));
  if (const int status = run.online ? CheckOnlineAbility(run) : kOk) return status;
  const std::optional<Outcome> failure = LoadImage(run, run.online);
  return failure ? ReportFailureOf(run, *failure) : kOk;
}

int ReportFailureOf(const UpdateRun& run, const Outcome& failure) {
  return ReportUpdate(&run.port, failure, XmlPlace::kAlone);
}

int ReadLayout(UpdateRun& run) {
  if (GetOptionRomRegionLayout(run.port, run.layout) == kOk) return kOk;
  return ReportFailureOf(run, LayoutNotValidated(run.port));
}

int BackUpOrReport(UpdateRun& run, uint32_t code, uint32_t source, const char* what) {
  return ReportUnread(run, BackUp(run, code, source, what));
}

int ReportUnread(const UpdateRun& run, const std::optional<Outcome>& failure) {
  if (!failure) return kOk;
  return failure->result == kNoMemory ? ReportFailureOf(run, *failure) : Refuse(run, *failure);
}

int ValidateForRun(UpdateRun& run) {
  Trace("%s: Flash layout version=0x%X", run.name, GetAdapterFlashLayoutVersion(run.port));
  Announce("Validating Flash Image File... ");
  int status = CheckAndCombine(run);
  if (status != kOk) {
    Conclude(false);
  } else {
    status = PlanWrites(run);
  }
  if (status == kOk) {
    Conclude(true);
    return kOk;
  }
  const Outcome refusal = RefusalOf(run, status);
  Say(refusal.message);
  return status == kIltWrongImage ? kUpdateFailed : refusal.result;
}

int ReadRunningVersions(UpdateRun& run, const ActiveRegionsRecord& active) {
  const int status = GetAdapterFlashComponentsVersion(run.port, active, run.current);
  // A region that the layout lacks leaves its version unread without a failed read.
  if (status == kOk || run.current.unread == 0) return status;
  run.unread = ComponentVersionsUnread(run.port, status);
  return status;
}

int SayUpdateFailed(const UpdateRun& run, int status) {
  const bool unread = run.unread && run.unread->result == status;
  const Outcome failure = unread ? *run.unread : UpdateFailedWith(run.port, status);
  Say(WithInForce(failure, run.in_force.c_str()).message);
  return status;
}

SetInForce NoteInForce(UpdateRun& run, const ActiveRegionsRecord& before, bool board_config) {
  if (!run.switching) return SetInForce::kUnread;
  FlashActiveRegionInfo now;
  if (CoreGetAdapterFlashActiveRegions(run.port, now) != kOk) {
    run.in_force = kSetUnknownText;
    return SetInForce::kUnread;
  }
  // The copies that a failed switch of the aux records moved are named; a board configuration
  // that this run wrote is told of with the set.
  const std::string copies =
      run.port.chip_type() >= kChipZolt
          ? MovedCopiesText(before, now.active, board_config ? kAuxBoardConfig : 0)
          : "";
  const auto with_copies = [&](const char* set) {
    run.in_force = copies.empty() ? std::string(set) : std::string(set) + " " + copies;
  };
  if (now.active.ActiveGlobalRegions == before.ActiveGlobalRegions) {
    with_copies(kOldSetInForceText);
    return SetInForce::kThatRan;
  }
  // The adapter runs the new set from its next reset.
  KeepRebootPending();
  const bool old_board_config = now.active.ActiveBoardConfig == before.ActiveBoardConfig;
  with_copies(board_config && old_board_config ? kNewSetOldBoardConfigText : kNewSetText);
  return SetInForce::kNew;
}

int OpenSession(const UpdateRun& run, uint32_t& session) {
  if (ZDStartFlashUpdate(run.port.handle, 0, &session) == zdm::kUpdateInProgress) {
    return ReportFailureOf(
        run, Failure(kSessionInProgress,
                     "Flash update session in progress, please wait %u minutes and try again.",
                     kSessionMinutes));
  }
  UpdateFlashAccessAdapterEntry(run.port, session);
  return kOk;
}

int CloseSession(const UpdateRun& run, uint32_t session, int status) {
  const zdm::Status ended = EndFlashSession(run.port, session);
  Trace("%s: ZDEndFlashUpdate return 0x%x (%s)", run.name, ended, ZDGetErrorString(ended));
  if (ended == zdm::kOk) {
    UpdateFlashAccessAdapterEntry(run.port, 0);
    return status;
  }
  const Outcome open = SessionNotClosed(run.port);
  Say(open.message);
  return status != kOk ? status : open.result;
}

Activation ActivateNewSet(const UpdateRun& run) {
  if (run.reboot) return {kRebootRequired};
  const zdm::Status answer = AppActivateOnlineFlashUpdate(run.port);
  if (answer == zdm::kOk) return {kOk};
  if (answer == zdm::kRebootNeeded) return {kRebootRequired, answer};
  return {answer == zdm::kRebootToActivate ? kActivationNeedsReboot : kActivationFailed, answer};
}

zdm::Status AppActivateOnlineFlashUpdate(const DeviceRecord& port) {
  int count = 0;
  const auto trace_wait = [&](zdm::Status status) {
    Trace("AppActivateOnlineFlashUpdate: Cnt=%d Waiting for reset (0x%x - %s)", count++, status,
          ZDGetErrorString(status));
  };
  const zdm::Status status = CallWithRetries(
      kActivationRetries, [&] { return ZDOnlineActivateFlashUpdate(port.handle, 0); }, trace_wait);
  if (status == zdm::kOk) {
    Trace("AppActivateOnlineFlashUpdate: Activated.");
  } else if (status == zdm::kRebootNeeded) {
    trace_wait(status);
  } else if (!IsResetInProgress(status)) {
    Trace("AppActivateOnlineFlashUpdate: Error (0x%x - %s).", status, ZDGetErrorString(status));
  }
  return status;
}

bool SendFirmwareAttributes(const UpdateRun& run, ByteView firmware, uint32_t supported) {
  uint64_t attribute = 0;
  GetFirmwareAttribute(firmware, supported, attribute);
  const zdm::Status status =
      ZDSendFlashUpdateFWAttributes(run.port.handle, 0, attribute, kAttributesLength);
  Trace("%s: ZDSendFlashUpdateFWAttributes return 0x%x", run.name, status);
  return status == zdm::kOk;
}

void PrintBootVersions(const BootCodeVersions& versions, const char* kind, size_t parts) {
  const std::pair<const char*, Version3> images[] = {
      {"BIOS", versions.bios}, {"FCode", versions.fcode}, {"EFI", versions.efi}};
  for (const auto& [name, version] : images) {
    if (version == Version3{}) continue;
    Mention(Format("%s%s version: %s", name, kind,
                   FormatVersion(version, parts, VersionStyle::kPadded).c_str()));
  }
}

}  // namespace kavu
