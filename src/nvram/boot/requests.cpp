/*
 * Holds the list of boot requests that the Add functions fill and that the setters later merge
 * into a port's settings. Requests are appended in call order, with no check for duplicates or for
 * slots out of range. Two hooks empty the list, on a command reset and on a parse error, so
 * requests do not pass from one command to the next.
 */
#include "nvram/boot/requests.h"

#include "command/hooks.h"
#include "frame/console.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr uint16_t kAnyController = 0xFFFF;

// Nothing refers to these two objects again; they exist for what their construction registers.
const Hook reset_requests(HookEvent::kCommandReset, FreeZDMBootDeviceList);
const Hook drop_requests(HookEvent::kParseError, FreeZDMBootDeviceList);

}  // namespace

std::vector<BootDeviceEntry> g_ZDMBootDeviceList;

void AddBootDeviceToDeviceList(const Wwn& node_name, const Wwn& port_name, uint32_t target_id,
                               uint32_t lun, uint32_t slot, uint32_t option) {
  Trace("AddBootDeviceToDeviceList: WWNN=%s WWPN=%s TargetId=%u LUN=%u Entry=%u Option=%u",
        ColonHex(node_name).c_str(), ColonHex(port_name).c_str(), target_id, lun, slot, option);
  g_ZDMBootDeviceList.push_back({node_name, port_name, target_id, lun, slot, option});
}

void AddNVMeBootDeviceToDeviceList(const BootDeviceEntry& entry) {
  g_ZDMBootDeviceList.push_back(entry);
}

// The namespace travels in `lun` and the mode in `option`, while `targetId` stays 0 and `nqn`
// empty. Mode 1 gives controller 0xFFFF; mode 0 gives controller 0, and its option then equals
// kClearBootSlot.
void AddNVMeBootDriveMapping(const Wwn& node_name, const Wwn& port_name, uint16_t namespace_id,
                             uint8_t flags, uint32_t drive, uint8_t operation_mode) {
  AddNVMeBootDeviceToDeviceList({.nodeName = node_name,
                                 .portName = port_name,
                                 .lun = namespace_id,
                                 .bootEntry = drive,
                                 .option = operation_mode,
                                 .controllerId = operation_mode != 0 ? kAnyController : uint16_t{},
                                 .flags = flags});
}

void FreeZDMBootDeviceList() { g_ZDMBootDeviceList.clear(); }

void PrintBootDeviceList(BootRequests list) {
  for (const BootDeviceEntry& entry : list) {
    vumoPrint("Boot Cfg Type %u: %s %s TargetId %u LunId %u", entry.bootEntry,
              ColonHex(entry.nodeName).c_str(), ColonHex(entry.portName).c_str(), entry.targetId,
              entry.lun);
  }
}

void PrintNVMeBootDeviceList(BootRequests list) {
  for (const BootDeviceEntry& entry : list) {
    Trace(
        "PrintNVMeBootDeviceList: Drive=%u Mode=%u WWNN=%s WWPN=%s Controller=%04x NQN=%s "
        "TargetId=%u Namespace=%u",
        entry.bootEntry, entry.option, ColonHex(entry.nodeName).c_str(),
        ColonHex(entry.portName).c_str(), entry.controllerId, entry.nqn.c_str(), entry.targetId,
        entry.lun);
  }
}

// For requests with slots 9, 2 and 0 this gives the one for slot 2. The pointer leads into the
// caller's list, so adding to that list or clearing it can leave the pointer dangling.
const BootDeviceEntry* FirstBootRequest(BootRequests list) {
  for (const BootDeviceEntry& entry : list) {
    if (entry.has_slot()) return &entry;
  }
  return nullptr;
}

}  // namespace kavu
