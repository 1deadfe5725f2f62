// The other ports of a card, as they matter to its flash.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// Runs the standard BIOS update on the card's other ports: the last result, or 16 when none ran.
int UpdateFlashtoAdapterOtherPorts(const DeviceRecord& port, const std::string& path);

// The port that carries the flash of this one, which may be itself.
const DeviceRecord& FindZDMDeviceToUpdateFlash(const DeviceRecord& port);
// 0 when both are functions of one PCI device and `first` is not the higher one, else -1.
int IsReallyTheSameDevice(const DeviceRecord& first, const DeviceRecord& second);

// The port itself when it is port 1 or 3, else the first such port of its card, or null.
const DeviceRecord* GetAdapterMgmtPort(const DeviceRecord& port);

}  // namespace kavu
