// The ports of a card share its flash, so only some of them update it.
#pragma once

namespace kavu {

struct DeviceRecord;

// A port's position on its card. "PerPort" stands for an update that names each port.
enum FlashPosition : int {
  kFirstPort = 1,
  kSecondPort = 2,
  kOddPortPerPort = 3,
  kEvenPort = 4,
  kIa64Port = 5,
  kUnsupportedPort = 6,
  kFcoeFunctionPort = 7,
  kSecondPortPerPort = 8,
  kEvenPortPerPort = 9,
  kOddPort = 10,
};

// Whether flash is written through a port in this position.
inline bool UpdatesFlash(FlashPosition position) {
  return position == kFirstPort || position == kOddPortPerPort;
}

FlashPosition CheckPortUpdateOption(const DeviceRecord& port, bool per_port);
// The same, but unsupported adapters and FCoE functions are told apart first.
FlashPosition CheckAdapterFlashUpdateStatus(const DeviceRecord& port, bool per_port);

// The port's place, 0 or 1, in the pairs of ports that have its subsystem ids.
int GetPortIndexOEM(const DeviceRecord& port);
// The ports with the same subsystem ids, counted in threes.
int GetNumberOfPortsOEMHBA(const DeviceRecord& port);

}  // namespace kavu
