// The boot devices that a command line or a menu asks for. The setters merge them in this order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/wwn.h"

namespace kavu {

// The primary boot device and seven alternates, or eight NVMe drives.
inline constexpr uint32_t kBootSlotCount = 8;
// Those of them that the BIOS boots from.
inline constexpr uint32_t kBiosBootSlotCount = 4;
// The values of BootDeviceEntry::option.
inline constexpr uint32_t kClearBootSlot = 0;
inline constexpr uint32_t kConfigureBootSlot = 1;
// In place of an NQN: that of the discovered target.
inline constexpr char kDefaultNqn[] = "default";

struct BootDeviceEntry {
  Wwn nodeName{};
  Wwn portName{};
  uint32_t targetId = 0;
  uint32_t lun = 0;        // or the namespace
  uint32_t bootEntry = 0;  // the slot
  uint32_t option = kClearBootSlot;
  // NVMe only.
  uint16_t controllerId = 0;
  uint8_t flags = 0;  // 1 lets the UEFI driver map the storage
  std::string nqn;

  bool clears() const { return portName == Wwn{}; }
  // An entry for any other slot is carried in the list, but stored nowhere.
  bool has_slot() const { return bootEntry < kBootSlotCount; }
};
using BootRequests = std::span<const BootDeviceEntry>;

extern std::vector<BootDeviceEntry> g_ZDMBootDeviceList;

// Each appends a request to that list.
void AddBootDeviceToDeviceList(const Wwn& node_name, const Wwn& port_name, uint32_t target_id,
                               uint32_t lun, uint32_t slot, uint32_t option);
void AddNVMeBootDeviceToDeviceList(const BootDeviceEntry& entry);
// Without an NQN, and with any controller unless `operation_mode` is 0.
void AddNVMeBootDriveMapping(const Wwn& node_name, const Wwn& port_name, uint16_t namespace_id,
                             uint8_t flags, uint32_t drive, uint8_t operation_mode);
void FreeZDMBootDeviceList();

// A line for each request: the first prints it, the second only traces it.
void PrintBootDeviceList(BootRequests list);
void PrintNVMeBootDeviceList(BootRequests list);
inline int CountBootDeviceEntry(BootRequests list) { return static_cast<int>(list.size()); }

// What a request would do to its slot.
enum class BootChange { kAdd, kRepeat, kReplace, kRemove };

// The request by which a search judges a list: the first that has a slot. Null when none has.
const BootDeviceEntry* FirstBootRequest(BootRequests list);

}  // namespace kavu
