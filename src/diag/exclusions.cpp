#include "diag/exclusions.h"

#include <vector>

#include "command/hooks.h"
#include "diag/diag_status.h"
#include "frame/log.h"
#include "inventory/targets.h"
#include "report/outcome.h"

namespace kavu {
namespace {

std::vector<ExcludedTarget> g_ZDMDisableDiagDeviceList;

// A command line that never reached its test must not narrow the next one.
const Hook forget_on_reset(HookEvent::kCommandReset, DeleteAllDeviceFromDisableDiagList);
const Hook forget_on_release(HookEvent::kDeviceListRelease, DeleteAllDeviceFromDisableDiagList);

}  // namespace

int AddDeviceToDisableList(const Wwn& port_name, uint32_t number) {
  g_ZDMDisableDiagDeviceList.push_back({.port_name = port_name, .number = number});
  return kOk;
}

const ExcludedTarget* FindDeviceInDisableDiagList(const Wwn& port_name) {
  return FindFirst(g_ZDMDisableDiagDeviceList,
                   [&](const ExcludedTarget& entry) { return entry.port_name == port_name; });
}

void DeleteDeviceFromDisableDiagList(const Wwn& port_name) {
  auto& list = g_ZDMDisableDiagDeviceList;
  if (const ExcludedTarget* entry = FindDeviceInDisableDiagList(port_name)) {
    list.erase(list.begin() + (entry - list.data()));
  }
}

void DeleteAllDeviceFromDisableDiagList() { g_ZDMDisableDiagDeviceList.clear(); }

uint32_t CountDisableDiagDeviceList() { return g_ZDMDisableDiagDeviceList.size(); }

void PrintDisableDiagDeviceList() {
  for (const ExcludedTarget& entry : g_ZDMDisableDiagDeviceList) {
    Trace("PrintDisableDiagDeviceList: %u %s", entry.number, ColonHex(entry.port_name).c_str());
  }
}

bool IsExcluded(const DeviceRecord& port, const TargetRecord& target) {
  for (ExcludedTarget& entry : g_ZDMDisableDiagDeviceList) {
    if (entry.port_name != target.wwpn()) continue;
    if (const TargetRecord* named = FindTargetInTargetListByWWPN(port, entry.port_name)) {
      entry.node_name = named->wwnn();
    }
    if (entry.node_name == target.wwnn()) return true;
  }
  return false;
}

int CheckExDevicesToRunDiagnostics(const DeviceRecord& port) {
  const uint32_t targets = GetDiscTargetCount(port);
  if (targets == 0) return ReportFailure(kTargetNotFound, kNoTargetsText);

  const ExcludedTarget* missing = nullptr;
  uint32_t found = 0;
  for (const ExcludedTarget& entry : g_ZDMDisableDiagDeviceList) {
    if (!FindTargetInTargetListByWWPN(port, entry.port_name)) {
      missing = &entry;
      break;
    }
    ++found;
  }
  if (found >= targets) {
    return ReportFailure(kAllTargetsExcluded,
                         "Unable to run R/W buffer test (No fabric attached devices)!");
  }
  if (!missing) return kOk;
  return ReportFailure(kNoTestTarget, "Specified target device (%s) is missing!",
                       ColonHex(missing->port_name).c_str());
}

}  // namespace kavu
