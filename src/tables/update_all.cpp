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
// is not written, and that port is named. A port that failed fails the run, which in text ends
// naming the ports that failed.
int UpdateEachPort(const std::string& path, const DeviceRecord* named, int if_none,
                   const PortUpdate& update) {
  xml::GatheredDocument document(output.bXmlOutPut);
  if (const auto refusal = RefuseUnreadableFile(path)) {
    return document.End(ReportForPort(named, *refusal));
  }
  std::optional<int> last;
  std::optional<int> last_fitted;
  std::optional<int> failure;
  const WalkResult walked =
      WalkReportPorts({.keeps_statuses = true, .card_wide = true}, [&](const DeviceRecord& port) {
        const std::optional<PortEnd> end = update(port);
        if (!end) return kOk;
        last = end->result;
        if (end->fits) last_fitted = end->result;
        if (!end->fits || *last == kOk || *last == kRebootRequired) return kOk;
        failure = *last;
        return *last;
      });
  if (failure || walked.unread) SayFailedPorts(walked);
  const int unread = ReportUnreadPorts(walked, XmlEnd::kStatus);
  return document.End(
      failure.value_or(unread != kOk ? unread : last_fitted.value_or(last.value_or(if_none))));
}

bool WritesCardFlash(const DeviceRecord& port) {
  return UpdatesFlash(CheckAdapterFlashUpdateStatus(port, false));
}

// The frame of the firmware preload and serdes runs.
int UpdateEligiblePorts(const std::string& path, bool (&has_table)(ChipType),
                        const PortUpdate& update) {
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  return UpdateEachPort(path, &GetMyDeviceList().front(), 0, [&](const DeviceRecord& port) {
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

// Whether the port's table is, or has been made, as new as the file's. A version that could not
// be read is said: the adapter's, or the file's, which is read over the adapter's table.
bool BringUpToDate(const DeviceRecord& port, const std::string& path) {
  const auto unread = [&](int status) {
    Report(AdapterVersionUnread(port, ConfigTable::kPreload, status));
    return false;
  };
  if (const int status = GetFwPreloadVersionFromAdapter(port)) return unread(status);
  if (const int status = GetFwPreloadVersionFromFile(port, path)) {
    if (IsFlashReadFailure(status)) return unread(status);
    Report(PreloadCheckFailure(port, path, status));
    return false;
  }
  if (CompareFwPreloadVersion() >= 0) return true;
  const int result = UpdateAdapterFirmwareTableFromFile(&port, path);
  return result == 0 || result == kRebootRequired;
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
  return UpdateEachPort(path, nullptr, kAdapterNotFound, update);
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
  // The table is a region of the card's flash: a port that could not be read is named, and no card
  // is written of which a port could not be read, nor any while a port could not be opened.
  const CardWrites card = {.left_for_card =
                               [&](const DeviceRecord&, const DeviceRecord& unread) {
                                 all_up_to_date = false;
                                 return PortUnread(unread).result;
                               },
                           .say_unread =
                               [&](const DeviceRecord&, const Outcome& unread) {
                                 all_up_to_date = false;
                                 return Report(unread);
                               }};
  const PortWalk walk = {.keeps_statuses = true, .card_wide = true};
  WalkReportPorts(
      walk,
      [&](const DeviceRecord& port) {
        if (ended || isVirtualPortHBA(port) || port.chip_type() < kChip2532 ||
            !ShipsPreloadTable(family)) {
          return kOk;
        }
        if (ssdid != kAnySubsystemDevice && ssdid != port.ssdid()) {
          Trace("UpdateFWPreloadTableToAllHBAs: Skipping HBA 0x%4X 0x%4X", port.ssdid(), ssdid);
          return kOk;
        }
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
        const bool up_to_date = path && BringUpToDate(port, *path);
        all_up_to_date &= up_to_date;
        return up_to_date ? kOk : kPreloadUpdateFailed;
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
