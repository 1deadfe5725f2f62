#include "factory/config_updates.h"

#include <algorithm>

#include "factory/factory_status.h"
#include "factory/operations.h"
#include "factory/versioned_update.h"
#include "flash/card_walk.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "report/port_walk.h"
#include "tables/board/board_config.h"
#include "tables/builder.h"
#include "tables/messages.h"
#include "tables/update.h"
#include "tables/update_steps.h"
#include "tables/versions.h"
#include "xml/document.h"

namespace kavu {
namespace {

using namespace families;

// How much is said about the preload table.
enum class Talk { kNothing, kSkips, kEverything };

// One command: what it was given, and what has come of it so far.
struct Run {
  AdapterFamily family;
  bool all_ports = false;
  Talk talk;
  bool updated = false;
  bool failed = false;
  bool reboot = false;
  // The image has been written, or has failed, through a port of the present card, or its areas
  // failed.
  bool card_done = false;
  // The payload files whose tables were written to the present card.
  std::vector<std::string> held = {};
  // Over all adapters the document ends with one status, which carries the ports' failures.
  bool one_status = false;
  std::optional<xml::Document> document = {};
  std::optional<xml::GatheredDocument> gathered = {};

  // All the steps report into one XML document, which the first of them opens.
  void BeginStep() {
    if (document || gathered) return;
    if (one_status) {
      gathered.emplace(output.bXmlOutPut);
    } else {
      document.emplace(output.bXmlOutPut).OmitStatus();
    }
  }
  // A failure said as a line, also under XML; over all adapters in the one status too.
  void Fail(const Outcome& outcome) {
    failed = true;
    if (!one_status) return void(PrintAlways(outcome));
    BeginStep();
    SayFailureAlways(outcome);
  }
  // The end of the run, in the one status over all adapters.
  int End(int result) { return gathered ? gathered->End(result) : result; }
};

struct Area {
  const char* file;
  const char* checking;  // what the line before the update calls it; null for no line
  TableEnd (*update)(const DeviceRecord& port, const std::string& path, const Run& run);
};

TableEnd UpdatePreloadIfNewer(const DeviceRecord& port, const std::string& path, const Run& run) {
  const auto unread = [&](int status) -> TableEnd {
    return {status, Failure(status, "Unable to read Fw preload version of HBA instance %u (%s)",
                            port.instance, port.model().c_str())};
  };
  if (const int status = GetFwPreloadVersionFromAdapter(port)) return unread(status);
  // The file's table is built over the region as read, which may fail as the adapter's did.
  if (const int status = GetFwPreloadVersionFromFile(port, path)) {
    if (!IsPreloadFileFailure(status)) return unread(status);
    return {status, PreloadFileFailure(port, path, status)};
  }

  const int order = CompareFwPreloadVersion();
  if (order < 0) {
    if (run.talk == Talk::kEverything) PrintProgress(kUpdatingPreload, port);
    return {UpdateAdapterFirmwareTableFromFile(&port, path)};
  }
  const int result = order == 0 ? kAdapterVersionSame : kAdapterVersionNewer;
  if (run.talk != Talk::kNothing) Say(UpdateNotNeeded(port, result).message);
  return {result};
}

template <auto& update>
TableEnd IfNewer(const DeviceRecord& port, const std::string& path, const Run& run) {
  return update(&port, path, run.all_ports, run.family);
}

TableEnd UpdateKesraBoardConfig(const DeviceRecord& port, const std::string& path, const Run&) {
  return {UpdateKesraAdapterBrdCfgFromDatFile(&port, path)};
}

constexpr Area kFennoAreas[] = {
    {"PEP27BC.dat", "PEP board config", IfNewer<UpdatePepTable>},
    {"X27FWA.dat", "Fw preload", UpdatePreloadIfNewer},
    {"X27FBC.dat", "FC board config", IfNewer<UpdateFcTable>},
};
constexpr Area kKesraAreas[] = {
    {"BC26xx.DAT", nullptr, UpdateKesraBoardConfig},
    {"FWA83xxB.DAT", nullptr, UpdatePreloadIfNewer},
};

// Empty for a family that has only the image.
std::span<const Area> AreasOf(AdapterFamily member) {
  if (member == kKesra) return kKesraAreas;
  if (member == kFenno || member == kBrantle) return kFennoAreas;
  return {};
}

// Any adapter will do for a family that has no rules of its own here.
bool IsOfFamily(const DeviceRecord& port, AdapterFamily member) {
  return (AreasOf(member).empty() && member != kZolt) || ChipsOf(member).Has(port);
}

// False at the first area that failed, where the board's update stops: what follows, the image
// too, is not written on the strength of what could not be read or written.
bool UpdateAreas(const DeviceRecord& port, Run& run) {
  run.held.clear();
  for (const Area& area : AreasOf(run.family)) {
    const PayloadSearch found = FindPayload(port, area.file);
    if (found.failure) {
      run.Fail(*found.failure);
      return false;
    }
    const std::optional<std::string>& path = found.path;
    if (!path) continue;
    run.BeginStep();
    if (area.checking) {
      Say(Format("Checking %s version of %s...", area.checking, HbaName(port).c_str()));
    }
    const TableEnd end = area.update(port, *path, run);
    const int result = end.result;
    const bool same = result == kAdapterVersionSame || result == kNoUpdateRequired;
    if (!IsOkOrReboot(result) && !same && result != kAdapterVersionNewer) {
      // The area's line is the run's failure, in the one status over all adapters too.
      run.failed = true;
      if (end.told) run.Fail(*end.told);
      return false;
    }
    if (end.told) PrintAlways(*end.told);
    if (IsOkOrReboot(result)) {
      run.updated = run.reboot = true;
      run.held.push_back(area.file);
    } else {
      Trace(same ? "%s: Skipped (Same version)" : "%s: Skipped (Adapter is newer)", area.file);
    }
  }
  return true;
}

bool Failed(int result) { return !IsOkOrReboot(result) && result != kNothingToUpdate; }

// A failed image leaves the tables written before it in force, which its words then name: in XML
// at the end of the update's one status.
int FlashImage(const DeviceRecord& port, const std::string& image, Run& run) {
  run.BeginStep();
  // Over all adapters, an adapter that refuses the image of the family fails the one status too.
  if (run.one_status && run.held.empty()) {
    if (const auto refusal = RefusalOfFamily(factory::kLoadImage, port, run.family)) {
      run.Fail(*refusal);
      return refusal->result;
    }
  }
  if (run.held.empty()) return RunOnPort(factory::kLoadImage, port, {image, run.family});
  const std::string held = TablesInForceText(port, run.held);
  std::optional<xml::Status> status;
  int result = kOk;
  {
    const xml::StatusGathering gathered;
    result = RunOnPort(factory::kLoadImage, port, {image, run.family});
    status = gathered.last();
  }
  if (!Failed(result)) {
    if (status) xml::WriteStatus(*status);
    return result;
  }
  Say(held);
  if (status) {
    status->message = status->message.value_or("").empty() ? held : *status->message + " " + held;
    xml::WriteStatus(*status);
  }
  return result;
}

// A family with areas offers the image to every port, the others to one port of each adapter.
void UpdateOneOfAll(const DeviceRecord& port, bool new_adapter, const std::string& image,
                    Run& run) {
  if (new_adapter) run.card_done = !UpdateAreas(port, run);
  // Its other ports share the flash, and would be told as holding the latest version.
  if (image.empty() || run.card_done) return;
  if (!AreasOf(run.family).empty()) {
    Trace("DoConfigUpdatesAllHBAs: Flashing Multiboot Image to HBA (SSDID=0x%04x)..",
          NvramSubsystemIds(port).value_or(SubsystemIds{}).device);
  } else if (new_adapter) {
    Trace("DoConfigUpdatesAllHBAs: Flashing Multiboot Image to all HBAs..");
  } else {
    return;
  }
  const int result = FlashImage(port, image, run);
  run.card_done = !IsOtherPortRefusal(result);
  run.updated |= IsOkOrReboot(result);
  run.reboot |= result == kRebootRequired;
  run.failed |= Failed(result);
}

}  // namespace

int DoConfigUpdatesAllHBAs(const std::string& image, bool all_ports, AdapterFamily family) {
  if (SayIfNoAdapters()) return kAdapterNotFound;
  Run run = {.family = family,
             .all_ports = all_ports,
             .talk = family == kKesra ? Talk::kNothing : Talk::kEverything,
             .one_status = true};
  const std::vector<DeviceRecord*> firsts = OnePortPerAdapter(SelectPorts(IsNotVirtualPort));
  const auto new_adapter = [&](const DeviceRecord& port) {
    return std::ranges::find(firsts, &port) != firsts.end();
  };
  bool supported = false;
  // Nothing tells the family of a port that could not be read: it is named, and fails the run. A
  // card of which a port could not be read, or any while a port could not be opened, is not
  // written, and says so through its first port.
  const FlashWalk walk = {.say =
                              [&](const Outcome& unread) {
                                run.BeginStep();
                                run.failed = true;
                                return SayFailureAlways(unread);
                              },
                          .left =
                              [&](const DeviceRecord& port, const DeviceRecord& unread) {
                                run.BeginStep();
                                run.failed = true;
                                if (new_adapter(port) && IsOfFamily(port, family)) {
                                  run.Fail(NothingWrittenForCard(port, unread, kUpdateFailed));
                                }
                                return kUpdateFailed;
                              }};
  WalkFlashCards(walk, [&](DeviceRecord& port) {
    if (!IsOfFamily(port, family)) return kOk;
    supported = true;
    UpdateOneOfAll(port, new_adapter(port), image, run);
    return kOk;
  });

  if (run.failed) return run.End(kUpdateFailed);
  if (run.updated) return run.End(run.reboot ? kRebootRequired : kOk);
  const Outcome none = supported
                           ? Success(kNoUpdateRequired, "No update required (Latest version)")
                           : Failure(kAdapterUnsupported, "Update aborted (Unsupported HBA)!");
  if (!run.gathered) return PrintAlways(none);
  return run.End(SayFailureAlways(none));
}

int DoConfigUpdatesSingleHBA(const DeviceRecord* port, const std::string& image,
                             AdapterFamily family) {
  if (!port) return PrintAlways(Failure(kAdapterNotFound, kNoAdaptersText));
  if (isVirtualPortHBA(*port) || !IsOfFamily(*port, family)) return kOk;
  Run run = {.family = family, .talk = family == kKesra ? Talk::kSkips : Talk::kEverything};
  if (!UpdateAreas(*port, run)) return kUpdateFailed;

  int flashed = kOk;
  if (!image.empty() && FamilySet{kFenno, kBrantle, kZolt}.Has(family)) {
    flashed = FlashImage(*port, image, run);
  } else if (!image.empty() && family != kKesra) {
    Trace("DoConfigUpdatesSingleHBA: Flashing Multiboot Image to all HBAs..");
    flashed = RunOnAllAdapters(factory::kLoadImage, {image, family, port->ssdid()});
  }
  if (run.failed || !IsOkOrReboot(flashed)) return kUpdateFailed;
  return run.updated ? kRebootRequired : kOk;
}

}  // namespace kavu
