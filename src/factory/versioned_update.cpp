#include "factory/versioned_update.h"

#include <optional>
#include <string>

#include "adapter/flash_status.h"
#include "factory/factory_status.h"
#include "factory/operations.h"
#include "factory/table_updates.h"
#include "flash/card_walk.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "inventory/flash_position.h"
#include "nvram/messages.h"
#include "report/port_walk.h"
#include "tables/builder.h"
#include "tables/messages.h"
#include "tables/region_update.h"
#include "tables/tables_status.h"
#include "tables/update.h"
#include "tables/versions.h"
#include "xml/document.h"

namespace kavu {
namespace {

using namespace families;

constexpr ChipSet kChips = {kChipFenno, kChipZolt};
constexpr FamilySet kFennoFamilies = {kFenno, kBrantle};
constexpr FamilySet kFamilies = {kFenno, kBrantle, kZolt};

struct Table {
  const char* kind;       // for FileFailure
  const char* versioned;  // what the adapter's version that could not be read is of
  int (*read_file_version)(const DeviceRecord& port, const std::string& path);
  int (*compare)(const DeviceRecord& port, const std::string& path, VersionOrder& order);
  const FactoryOperation& write;
  std::optional<int> unnamed_failure;  // in place of a result that has no words
  bool write_tells_xml;                // the write ends in a status document of its own in XML mode
};

int ReadPepFileVersion(const DeviceRecord& port, const std::string& path) {
  Version4 version{};
  return ReadPEPBoardConfigBufferFromFile(port, path, version);
}

constexpr Table kPepTable = {.kind = kPepBoardConfigFile,
                             .versioned = "PEP board cfg",
                             .read_file_version = ReadPepFileVersion,
                             .compare = ComparePEPBoardConfigVersion,
                             .write = factory::kLoadPepBoardConfig,
                             .unnamed_failure = {},
                             .write_tells_xml = true};
constexpr Table kFcTable = {.kind = kFcBoardConfigFile,
                            .versioned = "FC board config",
                            .read_file_version = GetSerdesVersionFromFile,
                            .compare = CompareFCBoardConfigVersion,
                            .write = factory::kLoadFcBoardConfig,
                            .unnamed_failure = kSerdesUpdateFailed,
                            .write_tells_xml = false};

Outcome OutcomeOf(const Table& table, const DeviceRecord& port, const std::string& path,
                  int result) {
  switch (result) {
    case kOk:
    case kRebootRequired:
      return Success(result, kRebootToTakeEffectText);
    case kCannotOpenFile:
      return FileNotOpened(result, path);
    case kAdapterNotFound:
      return Failure(result, kNoAdaptersText);
    case kAdapterVersionNewer:
    case kAdapterVersionSame:
      return UpdateNotNeeded(port, result);
    default:
      if (IsFileFailure(result)) return FileFailure(port, path, result, table.kind);
      return Failure(table.unnamed_failure.value_or(result),
                     "Unable to continue. File validation failed (%s)!", path.c_str());
  }
}

// Nothing when the file is newer than the adapter's table; else why it is not to be written.
std::optional<Outcome> CheckVersions(const Table& table, const DeviceRecord& port,
                                     const std::string& path) {
  const auto refused = [&](int status) { return OutcomeOf(table, port, path, status); };
  const auto unread = [&](int status) {
    return Failure(status, "Unable to read %s version of HBA instance %u (%s)", table.versioned,
                   port.instance, port.model().c_str());
  };
  // Measured here because a reader would say by itself what is wrong.
  if (const int status = getFileSize(path).status) return refused(status);
  // The file's table is read over the adapter's, and a read of the port that failed is no fault of
  // the file's.
  if (const int status = table.read_file_version(port, path)) {
    return IsFlashReadFailure(status) ? unread(status) : refused(status);
  }
  VersionOrder order = kFileOlder;
  if (const int status = table.compare(port, path, order)) {
    return IsFileFailure(status) ? refused(status) : unread(status);
  }
  if (order == kFileNewer) return std::nullopt;
  return refused(order == kFileSame ? kAdapterVersionSame : kAdapterVersionNewer);
}

TableEnd UpdateIfNewer(const Table& table, const DeviceRecord& port, const FactoryJob& job,
                       bool all_ports) {
  // A run over all adapters passes over such a port without a word; a named one says why.
  if (const auto refusal = BoardConfigRefusal(port, all_ports)) {
    Trace("The %s of HBA %u is not updated through this port: %s", table.kind, port.instance,
          refusal->message.c_str());
    return {refusal->result};
  }
  if (GetForceUpdateOption()) return {RunOnPort(table.write, port, job)};
  if (auto refusal = CheckVersions(table, port, job.path)) return {refusal->result, refusal};
  const int result = RunOnPort(table.write, port, job);
  // A line after the write's document would leave no document at all.
  if (output.bXmlOutPut && table.write_tells_xml) return {result};
  return {result, OutcomeOf(table, port, job.path, result)};
}

int Told(const TableEnd& end) {
  if (end.told) PrintAlways(*end.told);
  return end.result;
}

bool Admits(const DeviceRecord* port, const std::string& path, AdapterFamily family) {
  return port && !path.empty() && kFamilies.Has(family);
}

struct AllPorts {
  decltype(UpdatePepTable)& update;
  const Table& table;
  ChipSet chips;
  bool searches_payload;  // else the name is the path for every board
  int incomplete;
};

// The ends that leave a port with the file's version; any other makes the run incomplete, a write
// that still needs a reboot too.
bool Completes(int result) {
  return result == kOk || result == kAdapterVersionSame || result == kNoUpdateRequired;
}

// Under XML, one document holds the writes of all ports, with one status. A port that could not be
// read is named and fails the run; nor is a card written of which a port could not be read, nor any
// while a port could not be opened.
int UpdateAllPorts(const AllPorts& run, const std::string& name, AdapterFamily family) {
  if (SayIfNoAdapters()) return kNoPayloadAdapters;
  xml::GatheredDocument document(output.bXmlOutPut);
  bool complete = true;
  std::optional<int> ended;  // by a file that could not be measured
  const FlashWalk walk = {.say =
                              [&](const Outcome& unread) {
                                complete = false;
                                return SayFailureAlways(unread);
                              },
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord& unread) {
                                complete = false;
                                const int result = PortUnread(unread).result;
                                if (!ended && run.chips.Has(port)) {
                                  SayFailureAlways(NothingWrittenForCard(port, unread, result));
                                }
                                return result;
                              }};
  const WalkResult walked = WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (ended || !run.chips.Has(port)) return kOk;
    const PayloadSearch found =
        run.searches_payload ? FindPayload(port, name) : PayloadSearch{name};
    if (found.failure) SayFailureAlways(*found.failure);
    const std::optional<std::string>& path = found.path;
    if (!path) {
      complete = false;
      return kOk;
    }
    if (const auto refusal = MeasureFile(*path)) return *(ended = SayFailureAlways(*refusal));
    TableEnd end = run.update(&port, *path, false, family);
    const bool completes = Completes(end.result);
    // A write whose own status tells a success that the run counts as incomplete gets its line.
    if (!completes && !end.told && IsOkOrReboot(end.result)) {
      end.told = OutcomeOf(run.table, port, *path, end.result);
    }
    if (end.told) completes ? PrintAlways(*end.told) : SayFailureAlways(*end.told);
    complete &= completes;
    if (completes) return kOk;
    return IsOkOrReboot(end.result) ? run.incomplete : end.result;
  });
  if (ended) return document.End(*ended);
  // In text the last words name the ports that failed, after their own lines.
  if (!complete) SayFailedPorts(walked);
  return document.End(complete ? kOk : run.incomplete);
}

}  // namespace

TableEnd UpdatePepTable(const DeviceRecord* port, const std::string& path, bool all_ports,
                        AdapterFamily family) {
  if (!Admits(port, path, family)) return {kAdapterNotFound};
  const AdapterFamily own = port->chip_type() == kChipZolt ? kZolt : kBrantle;
  return UpdateIfNewer(kPepTable, *port, {path, own}, all_ports);
}

TableEnd UpdateFcTable(const DeviceRecord* port, const std::string& path, bool all_ports,
                       AdapterFamily family) {
  if (!Admits(port, path, family)) return {kAdapterNotFound};
  if (family == kZolt && port->chip_type() != kChipZolt) return {kAdapterNotFound};
  return UpdateIfNewer(kFcTable, *port, {path, family}, all_ports);
}

PayloadSearch FindPayload(const DeviceRecord& port, const std::string& name) {
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) {
    Trace("FindPayload: the NVRAM of HBA %u cannot be read", port.instance);
    return {.failure = NvramUnreadable(port)};
  }
  PayloadFile found = FindMatchingPayloadFile(name, ids->device, ids->vendor);
  if (found.refusal) return {.failure = std::move(found.refusal)};
  if (!found.path) Trace("FindPayload: No %s for HBA %u", name.c_str(), port.instance);
  return {.path = std::move(found.path)};
}

std::optional<Outcome> BoardConfigRefusal(const DeviceRecord& port, bool all_ports) {
  if (isVirtualPortHBA(port) || !kChips.Has(port)) return NotSupportedOn(port, kAdapterNotFound);
  if (!UpdatesFlash(CheckAdapterFlashUpdateStatus(port, all_ports))) {
    return UpdateDisabledOn(kNoUpdateRequired, port);
  }
  return std::nullopt;
}

int UpdateNamedPortPEPBoardConfigFromFile(const DeviceRecord& port, const std::string& path) {
  if (const auto refusal = BoardConfigRefusal(port, false)) return Report(*refusal);
  return UpdateAdapterPEPBoardConfigFromFile(&port, path, false, kFenno);
}

Outcome UpdateNotNeeded(const DeviceRecord& port, int result) {
  return Success(result, "Update not needed. %s already has %s version.", HbaName(port).c_str(),
                 result == kAdapterVersionSame ? "up-to-date" : "latest");
}

int CompareFCBoardConfigVersion(const DeviceRecord& port, const std::string& path,
                                VersionOrder& order) {
  if (const int status = GetSerdesVersionFromAdapter(port)) return status;
  order = kFileOlder;
  if (const int status = GetSerdesVersionFromFile(port, path)) return status;
  const SerdesVersionRecord& versions = *GetSerdesVersion();
  if (versions.file == versions.adapter) order = kFileSame;
  if (versions.file > versions.adapter) order = kFileNewer;
  return kOk;
}

int UpdateAdapterPEPBoardConfigFromFile(const DeviceRecord* port, const std::string& path,
                                        bool all_ports, AdapterFamily family) {
  return Told(UpdatePepTable(port, path, all_ports, family));
}

int UpdateAdapterFCBoardConfigFromFile(const DeviceRecord* port, const std::string& path,
                                       bool all_ports, AdapterFamily family) {
  return Told(UpdateFcTable(port, path, all_ports, family));
}

int UpdatePEPBoardConfigFromFileToAllHBAs(const std::string& name, AdapterFamily family) {
  return UpdateAllPorts({.update = UpdatePepTable,
                         .table = kPepTable,
                         .chips = kFamilies.Has(family) ? kChips : kNoChip,
                         .searches_payload = true,
                         .incomplete = kPepBoardConfigUpdateFailed},
                        name, family);
}

int UpdatePEPBoardConfigFromFileCmdLineToAllHBAs(const std::string& path, AdapterFamily family) {
  return UpdateAllPorts({.update = UpdatePepTable,
                         .table = kPepTable,
                         .chips = kFennoFamilies.Has(family) ? kChips : kNoChip,
                         .searches_payload = false,
                         .incomplete = kPepBoardConfigUpdateFailed},
                        path, family);
}

int UpdateFCBoardConfigFromFileToAllHBAs(const std::string& name, AdapterFamily family) {
  return UpdateAllPorts({.update = UpdateFcTable,
                         .table = kFcTable,
                         .chips = kChips & ChipsOf(family),
                         .searches_payload = true,
                         .incomplete = kSerdesUpdateFailed},
                        name, family);
}

}  // namespace kavu
