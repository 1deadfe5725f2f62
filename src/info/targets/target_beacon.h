// Finding disks in an enclosure: a stream of INQUIRY commands makes their activity lights blink.
// The targets are those of inventory/beacon_targets.h.
#pragma once

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

inline constexpr int kBeaconLogNotClosed = 4;
inline constexpr int kNoDeviceSelected = 240;
inline constexpr int kNoFabricDevices = 241;

// Marks the listed targets that the port sees, and takes the mode from them. 0, 119 or 240.
int UpdateTargetBeaconControlFlag(const DeviceRecord& port);

// Blinks until the mode's cycles are done or Enter is pressed, and then empties the list. Returns
// the status of the last cycle, or 8 without a port.
int StartQueryTargetBeacon(DeviceRecord* port);
// The same on a thread of its own, which it waits for. Its result, or 9 when the thread could not
// be started.
int CreateThreadForTargetBeacon(DeviceRecord& port);

// One cycle: an INQUIRY to every listed target. The first status other than 0.
int FlashTargetLED(const DeviceRecord& port);
// An INQUIRY to each marked target, up to the first failure. 8 when there is none to send.
int SetTargetBeaconOn(const DeviceRecord* port);
// Takes the mark off the listed targets. Always 0.
int StartResetTargetBeacon(const DeviceRecord& port);
// There is nothing else to forget.
inline int ResetTargetBeaconInfo() { return 0; }

// Prints a target's state and returns it: 0 off, 1 on, 2 unknown.
int QueryTargetBeaconStatus(const TargetRecord& target);
// The same for every target. The state of the last, or 241 without any.
int DisplayTargetBeaconingSpecificHBA(const DeviceRecord& port);
// One line for each marked target.
void PrintTargetInBeaconList(const DeviceRecord& port);

}  // namespace kavu
