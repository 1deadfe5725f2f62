// The update of one port: the refusals, the choice of the procedure, and the partner port.
#include "flash/update.h"

#include <optional>

#include "adapter/abilities.h"
#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/lockdown.h"
#include "adapter/region_copies.h"
#include "flash/analysis.h"
#include "flash/firmware_region.h"
#include "flash/legacy/option_rom.h"
#include "flash/legacy/standard_bios.h"
#include "flash/multiboot/procedures.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_path.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/format.h"
#include "frame/settings.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/flash_position.h"
#include "inventory/port_status.h"
#include "report/port_walk.h"
#include "xml/document.h"

namespace kavu {
namespace {

namespace region = zdm::region;

struct Job {
  const DeviceRecord& port;
  const std::string& path;
  uint16_t disable_reset;
  FlashPosition position;
  const DeviceRecord* partner;
  uint16_t updated = 0;
};

// A procedure has reported for itself, so its result comes without a message.
// 201 is a success that asks for a reboot; every other result but 0 a failure.
Outcome ResultOf(int procedure) {
  const bool reboot = procedure == kRebootRequired;
  return {.result = procedure, .failed = procedure != kOk && !reboot, .reboot = reboot};
}

Outcome NotSupported(const DeviceRecord& port) {
  return Failure(kUpdateUnsupported, "Flash update is not supported with this %s!",
                 HbaName(port).c_str());
}

Outcome NeitherUpdateNorSave(const DeviceRecord& port) {
  return Failure(kUpdateOrSaveUnsupported, "Flash update/save option is unsupported with this %s!",
                 HbaName(port).c_str());
}

bool IsNeverUpdated(FlashPosition position) {
  return position == kIa64Port || position == kUnsupportedPort || position == kFcoeFunctionPort;
}

// The three ways of refusing a port that does not carry its card's flash.
Outcome RefuseOtherPort(const Job& job) {
  if (!command.bAllHBA) return UpdateDisabledOn(kNothingToUpdate, job.port);
  return Failure(kNothingToUpdate, "%s does not need to be upgraded (Already at latest version).",
                 HbaName(job.port).c_str());
}

Outcome RefuseOldPort(const Job& job) {
  if (job.position != kIa64Port) return NotSupported(job.port);
  return Failure(kUpdateBarred, "Flash update/save is unsupported on this OS!");
}

Outcome RefuseNewPort(const Job& job) {
  return IsNeverUpdated(job.position) ? NotSupported(job.port) : RefuseOtherPort(job);
}

Outcome UpdateFirmwareOnly(Job& job, uint32_t target) {
  Announce("Updating Adapter FC FW... ");
  UpdateDocument::Begin();
  const char* in_force = "";
  const int status = VFABFlashRegionUpdate(job.port, job.path, target, &in_force);
  if (!IsWritten(status)) {
    return WithInForce(
        Failure(kUpdateFailed, "Unable to update firmware of %s!", HbaName(job.port).c_str()),
        in_force);
  }
  Say(Format("Firmware update completed successfully (Instance %u - %s).", job.port.instance,
             DisplayModel(job.port).c_str()));
  job.updated = 1;
  return ResultOf(status);
}

// Each of these may settle a job in place of its path's procedure.
std::optional<Outcome> RefuseUnlessFirstPort(Job& job) {
  job.position = CheckAdapterFlashUpdateStatus(job.port, false);
  if (UpdatesFlash(job.position)) return std::nullopt;
  return RefuseOldPort(job);
}

std::optional<Outcome> KesraFirmwareOnly(Job& job) {
  const uint32_t wanted = RequestedRegion();
  const bool firmware = wanted == region::kRiscFirmware || wanted == region::kFcoeFirmware;
  if (!firmware || !UpdatesFlash(job.position)) return std::nullopt;
  return UpdateFirmwareOnly(job, wanted);
}

std::optional<Outcome> RefuseUnlessPavonEnabled(Job& job) {
  if (DRELPreferenceGetKeyValue("node.hba.utility.flash.enable") == 1) return std::nullopt;
  return NotSupported(job.port);
}

// The copy of the set that runs. The primary record's mark alone would name the idle copy when a
// switch died between its two records, which leaves both marked and the newer set running.
std::optional<Outcome> ActiveFirmwareOnly(Job& job) {
  if (RequestedRegion() != region::kRiscFirmware) return std::nullopt;
  const std::optional<uint32_t> running = ReadActiveCopy(job.port, region::kRiscFirmware);
  if (!running) return ActiveRegionsUnreadable(kRegionUnreadable);
  return UpdateFirmwareOnly(job, *running);
}

std::optional<Outcome> ZoltFirmwareOrAnalysis(Job& job) {
  if (auto outcome = ActiveFirmwareOnly(job)) return outcome;
  if (!IsSettingOn("node.hba.securedfw.flash.enable")) return std::nullopt;
  UpdateDocument::Begin();
  return ResultOf(AnalyzeFlashImageFile(job.port, job.path, false));
}

using Procedure = int (*)(const DeviceRecord& port, const std::string& path,
                          uint16_t disable_reset);

template <int (&procedure)(const DeviceRecord&, const std::string&)>
int AlwaysResetting(const DeviceRecord& port, const std::string& path, uint16_t) {
  return procedure(port, path);
}

int UpdateFenno(const DeviceRecord& port, const std::string& path, uint16_t disable_reset) {
  uint64_t capability = 0;
  const bool online = IsSettingOn("node.hba.secured.flash.enable") &&
                      CoreIsOnlineFlashUpdateSupportedZDMAPI() &&
                      CheckFlashUpdateCapabilities(port, capability) == kOk && capability != 0;
  return (online ? FennoOnlineFlashUpdate : FennoFlashUpdate)(port, path, disable_reset);
}

// What follows a good update of the port itself.
enum class Sequel {
  kCountOnce,       // the partner; then the port that was written last is refreshed and counted
  kCountTwice,      // the port is refreshed and counted, then the partner or else the port again
  kCountEach,       // the same, but the partner is not refreshed, and without one that is all
  kWithoutPartner,  // the port is counted, and refreshed only if it has a partner
};

struct Path {
  UpdatePath code;
  Procedure procedure;
  Outcome (*refuse)(const Job&) = RefuseNewPort;
  std::optional<Outcome> (*instead)(Job&) = nullptr;
  int also_done = kRebootRequired;  // the success beside 0
  Sequel sequel = Sequel::kCountOnce;
};

constexpr Procedure kOptionRomUpdate = AlwaysResetting<OptionROMRegionUpdate>;
constexpr Procedure kBiosUpdate = AlwaysResetting<DoStdBiosUpdate>;

constexpr Path kPaths[] = {
    {.code = UpdatePath::kOptionRom, .procedure = kOptionRomUpdate, .refuse = RefuseOtherPort},
    {.code = UpdatePath::kBios2300,
     .procedure = kBiosUpdate,
     .refuse = RefuseOldPort,
     .sequel = Sequel::kCountTwice},
    {.code = UpdatePath::kBios6312,
     .procedure = kBiosUpdate,
     .refuse = RefuseOldPort,
     .also_done = kOk},
    {.code = UpdatePath::kBios2200,
     .procedure = kBiosUpdate,
     .refuse = RefuseOldPort,
     .sequel = Sequel::kCountEach},
    {.code = UpdatePath::kOptionRom2322,
     .procedure = kOptionRomUpdate,
     .instead = RefuseUnlessFirstPort},
    {.code = UpdatePath::kGlennor,
     .procedure = CNAOptionROMRegionUpdate,
     .also_done = zdm::kRebootNeeded},
    {.code = UpdatePath::kR7N,
     .procedure = CNAR7NOptionROMRegionUpdate,
     .also_done = zdm::kRebootNeeded},
    {.code = UpdatePath::kKesra,
     .procedure = CNAKesraOptionROMRegionUpdate,
     .instead = KesraFirmwareOnly},
    {.code = UpdatePath::kPavon,
     .procedure = CNAPavonOptionROMRegionUpdate,
     .instead = RefuseUnlessPavonEnabled,
     .also_done = kOk},
    {.code = UpdatePath::kFenno,
     .procedure = UpdateFenno,
     .instead = ActiveFirmwareOnly,
     .sequel = Sequel::kWithoutPartner},
    {.code = UpdatePath::kZolt,
     .procedure = ZoltOnlineFlashUpdate,
     .instead = ZoltFirmwareOrAnalysis,
     .sequel = Sequel::kWithoutPartner},
};

int RunProcedure(const Path& path, Job& job) {
  int status = kOk;
  const auto update = [&](const DeviceRecord& port) {
    // The partner's update has a tale and a status block of its own.
    if (&port == job.partner) BeginPortUpdate();
    status = path.procedure(port, job.path, job.disable_reset);
    return status == kOk || status == path.also_done;
  };
  const auto count = [&](const DeviceRecord* refreshed) {
    if (refreshed) UpdateHBADeviceNodeProperty(*refreshed);
    ++job.updated;
  };
  if (!update(job.port)) return status;

  switch (path.sequel) {
    case Sequel::kCountTwice:
      count(&job.port);
      [[fallthrough]];
    case Sequel::kCountOnce:
      if (!job.partner || update(*job.partner)) count(job.partner ? job.partner : &job.port);
      break;
    case Sequel::kCountEach:
      count(&job.port);
      if (job.partner && update(*job.partner)) count(nullptr);
      break;
    case Sequel::kWithoutPartner:
      count(job.partner ? &job.port : nullptr);
      break;
  }
  return status;
}

// In XML the updates of a port and its partner end with one status block, which tells both.
Outcome RunWithPartner(const Path& path, Job& job) {
  const bool both = job.partner && path.sequel != Sequel::kWithoutPartner;
  if (!both || !output.bXmlOutPut) return ResultOf(RunProcedure(path, job));
  std::optional<xml::StatusGathering> gathered(std::in_place);
  const Outcome outcome = ResultOf(RunProcedure(path, job));
  const Outcome told = TellingGathered(outcome, *gathered);
  gathered.reset();
  BeginPortUpdate();
  ReportUpdate(&job.port, told, XmlPlace::kAlone);
  return outcome;
}

Outcome RunPath(Job& job) {
  const UpdatePath code = doKTRCheckForOptionROM(job.port);
  if (code == UpdatePath::kBarred) return Failure(kUpdateBarred, kUnsupportedHostText);
  if (code == UpdatePath::kUnsupported) return NotSupported(job.port);
  if (code == UpdatePath::kUnknownChip) {
    return UnknownAdapterType(kUnknownAdapterType, job.port,
                              NvramSubsystemIds(job.port).value_or(SubsystemIds{}));
  }
  const Path* path = FindFirst(kPaths, [&](const Path& row) { return row.code == code; });
  if (!path) return NeitherUpdateNorSave(job.port);

  if (path->instead) {
    if (auto outcome = path->instead(job)) return *outcome;
  }
  if (!UpdatesFlash(job.position)) return path->refuse(job);
  return RunWithPartner(*path, job);
}

// Ports 3 and 4 of a card have a flash of their own, which is written through port 3.
const DeviceRecord* FindPartnerPort(const DeviceRecord& port) {
  if (GetNumberOfPortsOnThisHBA(port) <= 2) return nullptr;
  const std::string serial = GetAdapterSerialNo(port);
  return FindFirst(GetMyDeviceList(), [&](const DeviceRecord& other) {
    const int number = GetPortIndex(other);
    return number > 2 && number % 2 == 1 && !isVirtualPortHBA(other) &&
           other.wwpn() != port.wwpn() && GetAdapterSerialNo(other) == serial;
  });
}

std::optional<Outcome> RefuseOutright(const DeviceRecord& port) {
  bool locked = false;
  if (GetAdapterLockdownMode(port, LockdownAspect::kFirmwareUpdate, locked) == kOk && locked) {
    return Failure(kUpdateLockedDown, "Firmware update lockdown curently enabled with HBA %u (%s)!",
                   port.instance, port.model().c_str());
  }
  if (port.chip_type() > kChip2432 && RunsInboxDriver(port)) {
    return Failure(kDriverUnsupported, kUnsupportedHostText);
  }
  return std::nullopt;
}

int Refuse(const DeviceRecord* port, const Outcome& refusal) {
  return ReportUpdate(port, refusal, XmlPlace::kAfterAdapter);
}

bool IsOfFamily(ChipType chip, AdapterFamily family) {
  switch (family) {
    case AdapterFamily::kAny:
      return true;
    case AdapterFamily::k81xx:
      return chip == kChip8001;
    case AdapterFamily::k82xx:
      return chip == kChip8021;
    case AdapterFamily::k83xx:
      return chip == kChip8031 || chip == kChip2031;
    case AdapterFamily::k24xx:
      return chip == kChip2432;
    case AdapterFamily::k25xx:
      return chip == kChip2532;
    case AdapterFamily::k27xx:
    case AdapterFamily::k268x:
      return chip == kChipFenno;
    case AdapterFamily::k28xx:
      return chip == kChipZolt;
  }
  return false;
}

}  // namespace

int updateOptionROMSingleHBA(const DeviceRecord* port, const std::string& path,
                             uint16_t& ports_updated, bool all_ports, uint16_t disable_reset) {
  const UpdateDocument document;
  BeginPortUpdate();
  if (!port) {
    ports_updated = 0;
    return Refuse(nullptr, Failure(kAdapterNotFound, kAdapterNotFoundText));
  }
  if (isVirtualPortHBA(*port)) return Refuse(nullptr, NotOnVirtualPort(*port));
  if (const auto refusal = RefuseOutright(*port)) return Refuse(port, *refusal);

  const OptionRomRequest* request = getUserOptionROMReq();
  if (request && request->activate) disable_reset = 0;
  Job job = {.port = *port,
             .path = path,
             .disable_reset = disable_reset,
             .position = CheckAdapterFlashUpdateStatus(*port, false),
             .partner = FindPartnerPort(*port)};
  if (!output.bMenu) {
    if (IsNeverUpdated(job.position)) return Refuse(port, NeitherUpdateNorSave(*port));
    if (all_ports) job.position = kFirstPort;
  }
  // An update of all the card's ports writes none of them while a port of the card could not be
  // read, nor while any port could not be opened, since nothing tells which card that is on.
  if (const DeviceRecord* unread = all_ports ? UnreadCardPort(*port) : nullptr) {
    ports_updated = 0;
    const Outcome left = UpdateFailedWith(*port, kUpdateFailed);
    return Refuse(port, Failure(left.result, "%s %s", PortUnread(*unread).message.c_str(),
                                left.message.c_str()));
  }

  const Outcome outcome = RunPath(job);
  ports_updated = job.updated;
  // Scripts see a block, or an empty line, after every result but 0: after 201 too. A document
  // ends with its status block whatever the result, unless the procedure has written it.
  if (outcome.result == kOk && !output.bXmlOutPut) return kOk;
  return Refuse(port, outcome);
}

int DoFlashUpdateAdapterPortFromFile(const DeviceRecord* port, const std::string& path,
                                     uint16_t disable_reset, AdapterFamily family, bool all_ports) {
  if (!port) return ReportAdapterNotFound();
  if (isVirtualPortHBA(*port)) return kUpdateUnsupported;
  if (!IsOfFamily(port->chip_type(), family)) {
    return ReportFailure(kUpdateUnsupported,
                         "Skipping flash update on HBA %u - %s. Flash image file does not match "
                         "with hardware type!",
                         port->instance, port->model().c_str());
  }
  uint16_t ports_updated = 0;
  return updateOptionROMSingleHBA(port, path, ports_updated, all_ports, disable_reset);
}

}  // namespace kavu
