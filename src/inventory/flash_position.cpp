/*
 * Works out a port's position on its card, which decides whether flash is written through it.
 * Support and FCoE are checked first; then the port is looked up in the command line's list and
 * placed by its BIOS chip up to kChip6322, or by its number above that. The pair index depends on
 * the order of that list, so it must be built beforehand.
 */
#include "inventory/flash_position.h"

#include "frame/host_type.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"

namespace kavu {
namespace {

bool IsSameBoardType(const DeviceRecord& one, const DeviceRecord& other) {
  return one.ssvid() == other.ssvid() && one.ssdid() == other.ssdid();
}

// Every port of this board is updated on its own.
bool AlwaysUpdatesPerPort(const DeviceRecord& port) {
  return port.ssvid() == 0x1137 && port.ssdid() == 0x004A;
}

FlashPosition PositionByBiosChip(const DeviceRecord& port) {
  if (isHostSystemType("IA64") || isHostSystemType("ia64")) return kIa64Port;
  const bool second_of_pair = GetPortIndexOEM(port) % 2 != 0;
  switch (hasSingleBIOSChip(port)) {
    case kOwnBiosChip:
      return kFirstPort;
    case kSharedBiosFirstPort:
      return second_of_pair ? kSecondPort : kFirstPort;
    case kSharedBiosSecondPort:
      return second_of_pair ? kFirstPort : kSecondPort;
    default:
      return kUnsupportedPort;
  }
}

// The test for 1 comes first because 1 is odd too. Without per_port, 1, 2, 3 and 4 give
// kFirstPort, kSecondPort, kOddPort and kEvenPort; with it, 3 gives kOddPortPerPort, which also
// updates flash.
FlashPosition PositionByNumber(int number, bool per_port) {
  if (number == 1) return kFirstPort;
  if (number % 2 != 0) return per_port ? kOddPortPerPort : kOddPort;
  if (number == 2) return per_port ? kSecondPortPerPort : kSecondPort;
  return per_port ? kEvenPortPerPort : kEvenPort;
}

}  // namespace

FlashPosition CheckPortUpdateOption(const DeviceRecord& port, bool per_port) {
  // A single-port card is settled here, even when the port is not in the list.
  if (port.chip_type() > kChip6322 && GetNumberOfPortsOnThisHBA(port) == 1) return kFirstPort;
  const DeviceRecord* listed = FindFirst(GetMyDeviceList(), [&](const DeviceRecord& other) {
    return HaveSameNames(other, port) && IsSameCard(other, port);
  });
  if (!listed) return kUnsupportedPort;
  if (listed->chip_type() <= kChip6322) return PositionByBiosChip(*listed);
  return PositionByNumber(GetPortIndex(*listed), per_port || AlwaysUpdatesPerPort(port));
}

FlashPosition CheckAdapterFlashUpdateStatus(const DeviceRecord& port, bool per_port) {
  if (!isAdapterSupported(port)) return kUnsupportedPort;
  if (port.chip_type() > kChip6322 && isFCOeHBA(port)) return kFcoeFunctionPort;
  return isKTR2431(port) ? kUnsupportedPort : CheckPortUpdateOption(port, per_port);
}

int GetPortIndexOEM(const DeviceRecord& port) {
  int index = -1;
  // Not a walk: the place of the port among the boards of its type.
  for (const DeviceRecord& other : GetMyDeviceList()) {
    // Restarts the count after each pair: four ports of one board type get 0, 1, 0, 1. If no port
    // of the type is met, the result is -1.
    if (index == 1) index = -1;
    if (IsSameBoardType(other, port)) ++index;
    if (HaveSameNames(other, port)) break;
  }
  return index;
}

int GetNumberOfPortsOEMHBA(const DeviceRecord& port) {
  constexpr int kFullGroup = 3;
  int count = 0;
  // Not a walk: the place of the port among the boards of its type.
  for (const DeviceRecord& other : GetMyDeviceList()) {
    if (count == kFullGroup) count = 0;
    if (IsSameBoardType(other, port)) ++count;
  }
  return count;
}

}  // namespace kavu
