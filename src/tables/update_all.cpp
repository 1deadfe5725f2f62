// The table updates that run over all ports.
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/paths.h"
#include "frame/trusted_path.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/flash_position.h"
#include "nvram/messages.h"
#include "report/port_walk.h"
#include "report/region_read.h"
#include "tables/builder.h"
#include "tables/layouts.h"
#include "tables/tables_status.h"
#include "tables/update.h"
#include "tables/update_steps.h"
#include "tables/versions.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

// What became of a port that was tried. A port that the file does not fit was not written, and
// that is no failure of the run; its result stands only when the file fitted no port.
struct PortEnd {
  PortEnd(int end) : result(end) {}  // implicit, so that an update can return its result
  PortEnd(int end, bool fits) : result(end), fits(fits) {}
  int result;
  bool fits = true;
};
// Reports what became of a port. Returns its end, or nothing when it was not even tried.
using PortUpdate = std::function<std::optional<PortEnd>(const DeviceRecord& port)>;

// `named` is the port under which XML reports a file that cannot be read. A port writes the
// flash of its card, which the card's other ports share: a card of which a port could not be read
// is not written, that port is named, and each port that `tries` says what holds there. A port
// that failed fails the run, which in text ends naming the ports that failed.
int UpdateEachPort(const std::string& path, const DeviceRecord* named, int if_none,
                   const std::function<bool(const DeviceRecord& port)>& tries,
                   const PortUpdate& update) {
  xml::GatheredDocument document(output.bXmlOutPut);
  if (const auto refusal = RefuseUnreadableFile(path)) {
    return document.End(ReportForPort(named, *refusal));
  }
  std::optional<int> last;
  std::optional<int> last_fitted;
  std::optional<int> failure;
  const CardWrites card = {.left_for_card = [&](DeviceRecord& port, const DeviceRecord& unread) {
    if (!tries(port)) return kOk;
    return ReportForPort(&port, NothingWrittenForCard(port, unread, PortUnread(unread).result));
  }};
  const WalkResult walked = WalkReportPorts(
      {.keeps_statuses = true, .card_wide = true},
      [&](const DeviceRecord& port) {
        const std::optional<PortEnd> end = update(port);
        if (!end) return kOk;
        last = end->result;
        if (end->fits) last_fitted = end->result;
        if (!end->fits || *last == kOk || *last == kRebootRequired) return kOk;
        failure = *last;
        return *last;
      },
      card);
  if (failure || walked.unread) SayFailedPorts(walked);
  const int unread = ReportUnreadPorts(walked, XmlEnd::kStatus);
  return document.End(
      failure.value_or(unread != kOk ? unread : last_fitted.value_or(last.value_or(if_none))));
}

// Whether the port is the one through which its card's flash is written.
bool WritesCardFlash(const DeviceRecord& port) {
  return UpdatesFlash(CheckAdapterFlashUpdateStatus(port, false));
}

// The frame of the firmware preload and serdes runs, which try the ports whose chip `has_table`.
int UpdateEligiblePorts(const std::string& path, bool (&has_table)(ChipType),
                        const PortUpdate& update) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  const auto tries = [&](const DeviceRecord& port) {
    return has_table(port.chip_type()) && !isVirtualPortHBA(port) && WritesCardFlash(port);
  };
  return UpdateEachPort(path, &GetMyDeviceList().front(), 0, tries, [&](const DeviceRecord& port) {
    if (!has_table(port.chip_type())) {
      ReportForPort(&port, NoSuchTableOn(port, kModelUnsupported));
    } else if (isVirtualPortHBA(port)) {
      ReportForPort(nullptr, NotOnVirtualPort(port));
    } else if (WritesCardFlash(port)) {
      return update(port);
    }
    return std::optional<PortEnd>();
  });
}

// A port whose read failed before its card was written says what holds there.
Outcome NothingWritten(const Outcome& unread) { return WithInForce(unread, kPreviousKeptText); }

bool MayHaveSerdesTable(ChipType chip) { return chip >= kChip2532 && chip != kChip8021; }

Outcome UpdateSerdesOfPort(const DeviceRecord& port, const std::string& path) {
  PrintProgress(kUpdatingBoardConfig, port);
  const std::optional<uint32_t> region = ActiveSerdesRegion(port);
  if (!region) return NothingWritten(ActiveRegionsUnreadable(kRegionUpdateFailed));
  SerdesWriteEnd end;
  const int status = UpdateSerdesTableFromDatFile(port, *region, path, end);
  if (auto outcome = SerdesUpdateOutcome(port, path, status)) return *outcome;
  // The table written, and the answer that failed it: the write's, else the read's or the switch's.
  const int cause = status == kSerdesUpdateFailed ? static_cast<int>(end.write_status) : status;
  return WithInForce(WriteFailed(port, TableLabelOf(*region), cause, kRegionUpdateFailed),
                     end.in_force);
}

// The two runs over a chosen region differ in no more than this.
struct ChosenRegionRun {
  const char* name;
  bool names_every_failure;  // or else tells bad data and lack of memory as read errors
};

Outcome PreloadCheckFailure(const DeviceRecord& port, const std::string& path, int status) {
  switch (status) {
    case kCannotOpenFile:
      return Failure(status, "Unable to open file '%s' for reading!", path.c_str());
    case kDriverUnsupported:
      return Failure(status, "Command aborted (Unsupported OS or driver)!");
    case kPreloadFileVersionUnknown:
      return Failure(status, "Unable to read version from file!");
    case kWrongFile:
    case kPreloadChecksumMismatch:
    case kFileCorrupted:
    case kBadChecksum:
    case kInvalidData:
    case kBadSignature:
    case kPreloadWrongRevision:
      return PreloadFileFailure(port, path, status);
    default:
      return Failure(status, "File validation return with error %d!", status);
  }
}

// Whether a refusal of a preload file tells of the file, or of a port that it is not for, rather
// than of a read of the port that failed, which fails the run.
bool RefusesTheFile(int status) {
  if (status == kNvramReadFailed || status == kNoMemory) return false;
  return IsPreloadFileFailure(status) || status == kDriverUnsupported ||
         status == kPreloadFileVersionUnknown || status == kModelUnsupported;
}

std::optional<Outcome> RefusePreloadFile(const ChosenRegionRun& run, const DeviceRecord& port,
                                         const std::string& path) {
  if (const int status = GetFwPreloadVersionFromFile(port, path)) {
    CoreTrace("%s: FW Preload Signature=0x%x", run.name, GetFwPreloadSignatureFromFile());
    return PreloadCheckFailure(port, path, status);
  }
  if (GetFwPreloadSignatureFromFile() == FindPreloadLayout(port.chip_type())->signature) {
    return std::nullopt;
  }
  return FileFailure(port, path, kBadSignature, kInputDataFile);
}

Outcome UpdateChosenRegion(const ChosenRegionRun& run, const DeviceRecord& port, uint32_t region,
                           const std::string& path) {
  if (!isAdapterSupported(port)) return UnsupportedAdapter(port, DisplayModel(port));
  const bool preload = IsPreloadRegion(region);
  if (preload) {
    const std::optional<uint32_t> active = ActivePreloadRegion(port);
    if (!active) return NothingWritten(ActiveRegionsUnreadable(kRegionUnreadable));
    region = *active;
  }
  const auto merge = [&](ByteWriter image) -> std::optional<Outcome> {
    const int status = MergeTable(port, path, image, region);
    if (!run.names_every_failure && (status == kInvalidData || status == kNoMemory)) {
      return FileReadError(path, status);
    }
    return MergeFailure(port, path, status, FileKindOf(region));
  };
  return UpdateRegion(
      port, {region, merge, preload ? kUpdatingPreload : kUpdatingBoardConfig, TableLabelOf(region),
             preload ? kPreloadUpdateFailed : kSerdesUpdateFailed});
}

int RunChosenRegion(const ChosenRegionRun& run, uint32_t region, const std::string& path) {
  const auto update = [&](const DeviceRecord& port) -> std::optional<PortEnd> {
    if (region == zdm::region::kFirmwarePreload) {
      if (auto refusal = RefusePreloadFile(run, port, path)) {
        if (!RefusesTheFile(refusal->result)) {
          return ReportForPort(&port, NothingWritten(NamingPort(port, *refusal)));
        }
        return PortEnd(ReportForPort(nullptr, *refusal), false);
      }
    } else if (region != zdm::region::kSerdes && region != zdm::region::kMpiConfig) {
      return std::nullopt;
    }
    return ReportForPort(&port, UpdateChosenRegion(run, port, region, path));
  };
  return UpdateEligiblePorts(path, HasTableBuilders, update);
}

bool ShipsPreloadTable(AdapterFamily family) {
  using enum AdapterFamily;
  return family == k81xx || family == k83xx || family == k25xx || family == k27xx ||
         family == k268x;
}

// What became of a port's table: as new as the file's, or made so; not, as the update failed or
// no file was found; or its version, or the table read over it, could not be read.
enum class Brought { kUpToDate, kNot, kUnread };

// Brings the port's table up to the file's. A version that could not be read is said: the
// adapter's, or the file's, which is read over the adapter's table.
Brought BringUpToDate(const DeviceRecord& port, const std::string& path) {
  const auto unread = [&](int status) {
    Report(AdapterVersionUnread(port, ConfigTable::kPreload, status));
    return Brought::kUnread;
  };
  if (const int status = GetFwPreloadVersionFromAdapter(port)) return unread(status);
  if (const int status = GetFwPreloadVersionFromFile(port, path)) {
    if (IsFlashReadFailure(status)) return unread(status);
    Report(PreloadCheckFailure(port, path, status));
    return Brought::kNot;
  }
  if (CompareFwPreloadVersion() >= 0) return Brought::kUpToDate;
  const int result = UpdateAdapterFirmwareTableFromFile(&port, path);
  return result == 0 || result == kRebootRequired ? Brought::kUpToDate : Brought::kNot;
}

}  // namespace

int UpdateSerdesTableToAllHBAsFromFile(const std::string& path) {
  const int result = UpdateEligiblePorts(path, MayHaveSerdesTable, [&](const DeviceRecord& port) {
    const int end = ReportForPort(&port, UpdateSerdesOfPort(port, path));
    return PortEnd(end, end != kWrongFile && end != kBadSignature);
  });
  FreeSerdesVersion();
  return result;
}

int UpdateAllAdaptersWithMpiCfgFile(uint32_t region, const std::string& path) {
  const auto update = [&](const DeviceRecord& port) -> std::optional<PortEnd> {
    if (isVirtualPortHBA(port)) return std::nullopt;
    if (port.chip_type() != kChip8001) {
      ReportForPort(&port, NoSuchTableOn(port, kModelUnsupported));
    } else if (WritesCardFlash(port)) {
      return ReportForPort(&port, UpdateRegion(port, MpiUpdate(port, path, region)));
    }
    return std::nullopt;
  };
  const auto tries = [](const DeviceRecord& port) {
    return port.chip_type() == kChip8001 && !isVirtualPortHBA(port) && WritesCardFlash(port);
  };
  return UpdateEachPort(path, nullptr, kAdapterNotFound, tries, update);
}

int UpdateFirmwareTableFromFileToAllAdapters(uint32_t region, const std::string& path) {
  return RunChosenRegion({"UpdateFirmwareTableFromFileToAllAdapters", false}, region, path);
}

int UpdateAllHBAsWithSpecificFlashRegionFromFile(uint32_t region, const std::string& path) {
  const int result =
      RunChosenRegion({"UpdateAllHBAsWithSpecificFlashRegionFromFile", true}, region, path);
  if (region == zdm::region::kSerdes) FreeSerdesVersion();
  return result;
}

int UpdateFWPreloadTableToAllHBAs(const std::string& name, AdapterFamily family, uint32_t ssdid) {
  if (GetMyDeviceList().empty()) return ReportFailure(kNoPayloadAdapters, kNoAdaptersText);
  bool all_up_to_date = true;
  std::optional<int> ended;  // by a failure that ends the run
  const auto has_table = [&](const DeviceRecord& port) {
    return !isVirtualPortHBA(port) && port.chip_type() >= kChip2532 && ShipsPreloadTable(family);
  };
  const auto tries = [&](const DeviceRecord& port) {
    return has_table(port) && (ssdid == kAnySubsystemDevice || ssdid == port.ssdid());
  };
  // Each port writes its card's table: no card is written of which a port could not be read, at
  // discovery or by its visit, nor any while a port could not be opened; each port left so says
  // what holds there.
  CardWriters unread_ports;
  const auto left = [&](const DeviceRecord& port, const DeviceRecord& unread) {
    all_up_to_date = false;
    if (ended || !tries(port)) return kOk;
    return Report(NothingWrittenForCard(port, unread, kPreloadUpdateFailed));
  };
  const CardWrites card = {.left_for_card = left,
                           .say_unread = [&](const DeviceRecord&, const Outcome& unread) {
                             all_up_to_date = false;
                             return Report(unread);
                           }};
  const PortWalk walk = {.keeps_statuses = true, .card_wide = true};
  WalkReportPorts(
      walk,
      [&](const DeviceRecord& port) {
        if (ended || !has_table(port)) return kOk;
        if (!tries(port)) {
          Trace("UpdateFWPreloadTableToAllHBAs: Skipping HBA 0x%4X 0x%4X", port.ssdid(), ssdid);
          return kOk;
        }
        if (const DeviceRecord* unread = unread_ports.OnCardOf(port)) return left(port, *unread);
        const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
        if (!ids) return *(ended = Report(NvramUnreadable(port)));
        const PayloadFile found = FindMatchingPayloadFile(name, ids->device, ids->vendor);
        if (found.refusal) return *(ended = Report(*found.refusal));
        const std::optional<std::string>& path = found.path;
        if (!path) {
          Trace("UpdateFWPreloadTableToAllHBAs: No %s for HBA %u", name.c_str(), port.instance);
        } else if (const auto refusal = RefuseUnreadableFile(*path)) {
          return *(ended = Report(*refusal));
        }
        const Brought brought = path ? BringUpToDate(port, *path) : Brought::kNot;
        if (brought == Brought::kUnread) unread_ports.Add(port);
        all_up_to_date &= brought == Brought::kUpToDate;
        return brought == Brought::kUpToDate ? kOk : kPreloadUpdateFailed;
      },
      card);
  if (ended) return *ended;
  return all_up_to_date ? 0 : kPreloadUpdateFailed;
}

PayloadFile FindMatchingPayloadFile(const std::string& name, uint16_t ssdid, uint16_t ssvid) {
  // The current directory is not recorded when the host names no application path.
  const std::string current = DRELGetCurrentDir().empty() ? "." : DRELGetCurrentDir();
  const std::string board = Format("x%04Xx%04X/%s", ssvid, ssdid, name.c_str());
  for (const std::string& root : {InstallationFile(""), current + "/"}) {
    // A refused installation has no name, and no working folder stands in for it.
    if (root.empty()) continue;
    const std::string path = root + board;
    // Where nothing stands, nobody has planted anything.
    if (!IsAnythingAt(path)) continue;
    const Trust trust = TrustPlace(Place::kPayload, path);
    if (trust.refused()) {
      Trace("FindMatchingPayloadFile: %s", UntrustedText(*trust.untrusted).c_str());
      return {.refusal = Failure(kCannotOpenFile, "%s",
                                 RefusalText(Place::kPayload, path, *trust.untrusted).c_str())};
    }
    // Read through the name that was checked.
    if (trust.path && isFileExists(*trust.path)) return {.path = trust.path};
  }
  return {};
}

}  // namespace kavu
